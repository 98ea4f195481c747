// The whole school of the real game scene, from seeded saves: each build site after the tutorial's is
// shown by the one before it and opens what it names; paths lead into each new room through its door once
// it is built, and not before; with everything paid a student let in walks on the real navigation mesh up
// the stairs and through Hallway B to a desk of Classroom 4; every classroom teaches four students who pay
// at its door and leaves the room to tidy; the walls of each new room lower while the player is inside; a
// restart from a save taken half-way finds every paid amount, opened room, upgrade level, money and the
// exchange's pile where they were; F6 shows it all from above.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "building/construction.h"
#include "building/exchange_building.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/school_scene.h"
#include "core/school_sites.h"
#include "platform/camera/virtual_camera.h"
#include "platform/input/input.h"
#include "platform/nav/nav_area.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "player/stacker.h"
#include "rooms/hallway_controller.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/money_pile.h"
#include "students/room_manager.h"

namespace {

Construction* SiteOf(School& s, const Site& site) {
    return s.Object((SitePath(site) + "/Site").c_str()).GetComponent<Construction>();
}

TEST(WholeSchool, EachSiteIsShownByTheOneBeforeItAndOpensWhatItNames) {
    for (int paid = 3; paid <= kSiteCount; ++paid) {
        School s;
        SeedPaid(s, paid);
        ASSERT_TRUE(s.Start("game"));
        s.Frames(kRestoreFrames);
        for (int i = 0; i < kSiteCount; ++i) {
            const Site& site = kSites[i];
            const bool shown = site.shownBy < 0 || site.shownBy < paid;
            const bool built = i < paid;
            EXPECT_EQ(s.Active(site.opens), built) << site.opens << " with " << paid << " sites paid";
            // A shown site waits for its money; a built one has hidden itself.
            EXPECT_EQ(s.Active((SitePath(site) + "/Site").c_str()), shown && !built)
                << site.name << " with " << paid << " sites paid";
            if (shown && !built) {
                const Construction* c = SiteOf(s, site);
                ASSERT_NE(c, nullptr) << site.name;
                EXPECT_EQ(c->constructionPrice, site.price) << site.name;
                EXPECT_TRUE(c->unlocked) << site.name << " takes money";
                EXPECT_EQ(s.Text((SitePath(site) + "/Site/Labels/PriceBox/Price").c_str()),
                          std::to_string(site.price));
            }
        }
        EXPECT_EQ(s.Problems(), std::vector<std::string>{}) << paid;
    }
}

TEST(WholeSchool, StudentsFindAWayIntoEveryNewRoomThroughItsDoorOnceItIsBuilt) {
    School s;
    SeedPaid(s, 3);  // the ground wing only
    ASSERT_TRUE(s.Start("game"));
    s.Frames(kRestoreFrames);
    Navigation& nav = s.world.GetOrCreate<Navigation>();
    ASSERT_TRUE(nav.hasMesh());
    struct Case {
        const char* room;
        Vec3 goal;
        Vec2 doorMin, doorMax;  // x, z of the door the path must pass
    };
    const Case cases[] = {
        {"Classroom 2", {-10, 0, 17}, {-8, 11.7f}, {-6, 12.3f}},
        {"Cafeteria", {-1, 0, 17}, {-2, 11.7f}, {0, 12.3f}},
        {"Classroom 3", {10, 0, 17}, {12, 11.7f}, {14, 12.3f}},
        {"Hallway B, up the stairs", {-10, 0, 23}, {3, 13}, {5, 21}},
        {"Classroom 4", {-10, 0, 29}, {-8, 23.7f}, {-6, 24.3f}},
        {"Playground", {5, 0, 29}, {6, 23.7f}, {8, 24.3f}},
    };
    const Vec3 leavePoint{-2, 0, -8};
    std::vector<Vec3> path;
    for (const Case& c : cases)
        EXPECT_NE(nav.FindPath(leavePoint, c.goal, path), NavPathStatus::Full) << c.room << " is closed";
    for (int i = 3; i < kSiteCount; ++i) s.Object(kSites[i].opens).SetActive(true);
    for (const Case& c : cases) {
        ASSERT_EQ(nav.FindPath(leavePoint, c.goal, path), NavPathStatus::Full) << c.room;
        EXPECT_TRUE(PathCrosses(path, c.doorMin, c.doorMax)) << c.room;
        EXPECT_NEAR(path.back().x, c.goal.x, 0.3f) << c.room;
        EXPECT_NEAR(path.back().z, c.goal.z, 0.3f) << c.room;
    }
}

/// Walks the player onto `point` and holds it there until `done` holds or `seconds` of game time pass.
template <class Done>
bool StandOn(School& s, const std::string& point, float seconds, Done done) {
    s.player().SetPosition(s.Object(point.c_str()).transform().position());
    for (float t = 0; t < seconds; t += School::kDt) {
        if (done()) return true;
        s.Frames(1);
    }
    return done();
}

TEST(WholeSchool, WithEverySiteOpenAStudentWalksUpTheStairsToADeskOfClassroom4) {
    School s;
    SeedPaid(s, kSiteCount);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(kRestoreFrames);
    for (const Site& site : kSites) EXPECT_TRUE(s.Active(site.opens)) << site.opens;
    EXPECT_EQ(RoomManager::instance->maximumRamdeniStudentSheidzlebaShignit, 16) << "four classrooms of 4";
    EXPECT_EQ(GameController::instance->roomCount, s.store.GetInt("roomCount", -1));
    const Transform& areas = s.Object("School/NavAreas").transform();
    for (int i = 0; i < areas.childCount(); ++i) {
        const GameObject& area = areas.GetChild(i)->gameObject();
        for (const auto& c : area.components()) {
            const auto* box = dynamic_cast<const NavArea*>(c.get());
            EXPECT_TRUE(!box || box->isOpen()) << area.name;
        }
    }

    // Only Classroom 4 gets its books, so the entrance can send a student nowhere else.
    const std::string room4 = "School/NorthWing/Classroom4";
    RoomController* room = s.Object(room4.c_str()).GetComponent<RoomController>();
    ASSERT_NE(room, nullptr);
    const Transform& books = s.Object("Player/BookStack/Holder").transform();
    ASSERT_TRUE(StandOn(s, room4 + "/Shelf/BookPoint", 10, [&] { return books.childCount() == 4; }));
    for (const char* desk : {"Desk1", "Desk2", "Desk3", "Desk4"}) {
        const MagidaController* magida =
            s.Object((room4 + "/" + desk).c_str()).GetComponent<MagidaController>();
        ASSERT_NE(magida, nullptr);
        ASSERT_TRUE(StandOn(s, room4 + "/" + desk + "/GiveBook", 5, [&] { return !magida->needBook; }))
            << desk;
    }
    s.Frames(10);  // the last book lands
    ASSERT_EQ(room->wignianiMagida, 4);

    ASSERT_TRUE(StandOn(s, "School/Entrance/Point", 20, [&] { return !room->students.empty(); }))
        << "a student is let in for Classroom 4";
    s.player().SetPosition({1, 0, -5});  // off the point: one student to watch
    Customer* student = room->students.front().Get();
    ASSERT_NE(student, nullptr);
    const MagidaController* desk = student->archeuliMagida.Get();
    ASSERT_NE(desk, nullptr) << "the student has a desk";
    EXPECT_EQ(desk->gameObject().name, "Desk1");
    bool upTheStairs = false, throughItsDoor = false;
    float walked = 0;
    for (float t = 0; t < 60 && !desk->hasStudent; t += School::kDt) {
        walked = t;
        s.Frames(1);
        const Vec3 at = student->transform().position();
        upTheStairs = upTheStairs || (at.x > 3 && at.x < 5 && at.z > 13 && at.z < 21);
        throughItsDoor = throughItsDoor || (at.x > -8 && at.x < -6 && at.z > 23.7f && at.z < 24.3f);
    }
    std::printf("a student to Classroom 4: %.1f s of game time\n", walked);
    ASSERT_TRUE(desk->hasStudent) << "the student sits at its desk within a minute";
    EXPECT_TRUE(upTheStairs);
    EXPECT_TRUE(throughItsDoor);
    const Vec3 chair = desk->skami->position();
    const Vec3 at = student->transform().position();
    EXPECT_NEAR(at.x, chair.x, 0.5f);
    EXPECT_NEAR(at.z, chair.z, 0.5f);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(WholeSchool, ARestartFromAHalfBuiltSchoolFindsEverythingWhereItWas) {
    School first;
    SeedPaid(first, 5);                           // up to Classroom 2
    first.store.SetInt(PaidKey(kSites[5]), 120);  // the cafeteria partly paid in an earlier run
    first.store.SetInt("moneyCount", 400);
    ASSERT_TRUE(first.Start("game"));
    first.Frames(kRestoreFrames);
    const int roomCount = GameController::instance->roomCount;
    const int capacity = RoomManager::instance->maximumRamdeniStudentSheidzlebaShignit;
    EXPECT_EQ(capacity, 8);

    // This run pays part of Classroom 3 and buys the first speed upgrade at the office.
    const Construction* site3 = SiteOf(first, kSites[6]);
    ASSERT_NE(site3, nullptr);
    ASSERT_TRUE(StandOn(first, SitePath(kSites[6]) + "/Site", 10,
                        [&] { return site3->constructionHaveItems >= 100; }));
    first.player().SetPosition({1, 0, -5});
    first.Frames(20);  // bundles land, nothing more is paid
    const int paid3 = site3->constructionHaveItems;
    ASSERT_GT(paid3, 0);
    ASSERT_LT(paid3, kSites[6].price);
    ASSERT_TRUE(StandOn(first, "School/GroundWing/Office/UpgradeStation/Pad", 3,
                        [&] { return first.Active("HUD/UpgradePanel"); }));
    first.Frames(10);
    Ui& ui = first.world.GetOrCreate<Ui>();
    ui.Refresh();
    const Vec2 button =
        first.Object("HUD/UpgradePanel/Rows/UpgradeBtn0").GetComponent<UiRect>()->screenRect().center();
    Input& input = first.world.GetOrCreate<Input>();
    input.PushPointer(2, button, PointerAction::Down);
    first.Frames(1);
    input.PushPointer(2, button, PointerAction::Up);
    first.Frames(1);
    ASSERT_EQ(GameManager::instance->movementManager.playerMoveSpeed, 4.5f);
    const int money = GameManager::instance->resourcesManager.moneyCount;
    EXPECT_EQ(money, 400 - paid3 - 40);
    // And sells three books from Classroom 1's shelf at the lobby's exchange, leaving its money on the pile.
    const Transform& books = first.Object("Player/BookStack/Holder").transform();
    ASSERT_TRUE(StandOn(first, "School/GroundWing/Classroom1/Shelf/BookPoint", 10,
                        [&] { return books.childCount() == 3; }));
    const ExchangeBuilding* exchange =
        first.Object("School/GroundWing/LobbyExchange").GetComponent<ExchangeBuilding>();
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(StandOn(first, "School/GroundWing/LobbyExchange/DropPoint", 10,
                        [&] { return PileCount(exchange->stacker.Get()) == 3; }));
    first.player().SetPosition({1, 0, -5});
    first.Frames(20);
    ASSERT_EQ(PileCount(exchange->stacker.Get()), 3);
    EXPECT_EQ(first.Problems(), std::vector<std::string>{});

    // The game is closed and started again on the same save.
    School again;
    again.store = first.store;
    ASSERT_TRUE(again.Start("game"));
    again.Frames(kRestoreFrames);
    for (int i = 0; i < kSiteCount; ++i) {
        const Site& site = kSites[i];
        EXPECT_EQ(again.Active(site.opens), i < 5) << site.opens;
    }
    const Construction* cafeteria = SiteOf(again, kSites[5]);
    const Construction* classroom3 = SiteOf(again, kSites[6]);
    ASSERT_NE(cafeteria, nullptr);
    ASSERT_NE(classroom3, nullptr);
    EXPECT_EQ(cafeteria->constructionHaveItems, 120);
    EXPECT_EQ(again.Text((SitePath(kSites[5]) + "/Site/Labels/PriceBox/Price").c_str()), "180");
    EXPECT_EQ(classroom3->constructionHaveItems, paid3);
    EXPECT_EQ(again.Text((SitePath(kSites[6]) + "/Site/Labels/PriceBox/Price").c_str()),
              std::to_string(kSites[6].price - paid3));
    EXPECT_FALSE(again.Active((SitePath(kSites[7]) + "/Site").c_str())) << "Hallway B waits for Classroom 3";
    EXPECT_EQ(GameManager::instance->resourcesManager.moneyCount, money);
    EXPECT_EQ(again.Text("HUD/InGamePanel/MoneyCounter/Count"), std::to_string(money));
    EXPECT_EQ(GameManager::instance->movementManager.playerMoveSpeed, 4.5f);
    EXPECT_EQ(GameManager::instance->upgradeStats[0].upgradeIndex, 0) << "the first level is kept";
    const ExchangeBuilding* pile =
        again.Object("School/GroundWing/LobbyExchange").GetComponent<ExchangeBuilding>();
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(PileCount(pile->stacker.Get()), 3) << "the exchange's money is still on its pile";
    // Rooms open once: no second count, no second capacity.
    EXPECT_EQ(GameController::instance->roomCount, roomCount);
    EXPECT_EQ(RoomManager::instance->maximumRamdeniStudentSheidzlebaShignit, capacity);
    EXPECT_TRUE(again.Object("School/MiddleWing/HallwayA").GetComponent<HallwayController>()->isUnlocked);
    // Students may enter what was opened and nothing else.
    const auto open = [&](const char* area) {
        const NavArea* box = again.Object(area).GetComponent<NavArea>();
        return box && box->isOpen();
    };
    EXPECT_TRUE(open("School/NavAreas/HallwayA"));
    EXPECT_TRUE(open("School/NavAreas/Classroom2"));
    EXPECT_FALSE(open("School/NavAreas/Cafeteria"));
    EXPECT_FALSE(open("School/NavAreas/Classroom3"));
    EXPECT_FALSE(open("School/NavAreas/HallwayB"));
    EXPECT_EQ(again.Problems(), std::vector<std::string>{});
}

// A player who takes books at a shelf and steps on to a desk must enter the desk's point afresh: standing
// at the shelf inside a desk's point, it would never be entered, and that desk would take no book.
TEST(WholeSchool, NoClassroomsShelfPointReachesIntoADesksBookPoint) {
    School s;
    SeedPaid(s, kSiteCount);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(kRestoreFrames);
    const float reach = s.Object("Player").GetComponent<SphereCollider>()->radius;
    for (const char* room : {"School/GroundWing/Classroom1", "School/MiddleWing/Classroom2",
                             "School/MiddleWing/Classroom3", "School/NorthWing/Classroom4"}) {
        const Vec3 shelf = s.Object((std::string(room) + "/Shelf/BookPoint").c_str()).transform().position();
        for (const char* desk : {"Desk1", "Desk2", "Desk3", "Desk4"}) {
            GameObject& point = s.Object((std::string(room) + "/" + desk + "/GiveBook").c_str());
            const Vec3 at = point.transform().position();
            const float apart = glm::length(Vec2(at.x - shelf.x, at.z - shelf.z));
            EXPECT_GT(apart, reach + point.GetComponent<SphereCollider>()->radius + 0.1f)
                << room << " " << desk;
        }
    }
}

/// Puts a book on each of a classroom's four desks from its own shelf, as the player does.
void StockDesks(School& s, const std::string& room) {
    const Transform& books = s.Object("Player/BookStack/Holder").transform();
    ASSERT_TRUE(StandOn(s, room + "/Shelf/BookPoint", 10, [&] { return books.childCount() == 4; })) << room;
    for (const char* desk : {"Desk1", "Desk2", "Desk3", "Desk4"}) {
        const MagidaController* magida =
            s.Object((room + "/" + desk).c_str()).GetComponent<MagidaController>();
        ASSERT_NE(magida, nullptr);
        ASSERT_TRUE(StandOn(s, room + "/" + desk + "/GiveBook", 5, [&] { return !magida->needBook; }))
            << room << " " << desk;
    }
    s.Frames(10);  // the last book lands
}

TEST(WholeSchool, EveryClassroomTeachesFourStudentsWhoPayAtTheDoorAndLeaveTheRoomToTidy) {
    struct Case {
        const char* room;
        int price;  // admission and, per leaving student, the dropper's
    };
    for (const Case& c : {Case{"School/GroundWing/Classroom1", 5}, Case{"School/MiddleWing/Classroom2", 6},
                          Case{"School/MiddleWing/Classroom3", 7}, Case{"School/NorthWing/Classroom4", 8}}) {
        School s;
        SeedPaid(s, kSiteCount);
        ASSERT_TRUE(s.Start("game"));
        s.Frames(kRestoreFrames);
        const std::string room = c.room;
        RoomController* r = s.Object(c.room).GetComponent<RoomController>();
        ASSERT_NE(r, nullptr);
        StockDesks(s, room);
        ASSERT_EQ(r->wignianiMagida, 4) << c.room;

        const Stacker* entrancePile = s.Object("School/Entrance/MoneyPile").GetComponent<Stacker>();
        ASSERT_TRUE(StandOn(s, "School/Entrance/Point", 30, [&] { return r->students.size() == 4; }))
            << c.room;
        s.player().SetPosition({1, 0, -5});
        const FulisDamyreli* dropper = s.Object((room + "/Dropper").c_str()).GetComponent<FulisDamyreli>();
        ASSERT_NE(dropper, nullptr);
        const Stacker* pile = dropper->fuliStacker.Get();
        bool taught = false;
        for (float t = 0; t < 90 && !(taught && r->students.empty() && !r->startSwavling); t += School::kDt) {
            s.Frames(1);
            taught = taught || r->startSwavling;
        }
        ASSERT_TRUE(taught) << c.room << ": a lesson ran";
        EXPECT_TRUE(r->students.empty()) << c.room << ": the students have left";
        s.Frames(100);  // the last coins land
        EXPECT_EQ(PileCount(entrancePile), 4 * c.price) << c.room << ": four admissions";
        EXPECT_EQ(PileCount(pile), 4 * c.price) << c.room << ": every leaving student passed the dropper";
        EXPECT_TRUE(r->dirtyRoom) << c.room;
        EXPECT_TRUE(s.Active((room + "/DeskTidyPoint").c_str())) << c.room;

        // Tidied as in Classroom 1: the desks (their point goes), the board and the shelf (their signs go).
        const struct {
            const char* point;
            const char* gone;
        } tidy[] = {{"/DeskTidyPoint", "/DeskTidyPoint"},
                    {"/Board/TidyPoint", "/Board/Sign"},
                    {"/Shelf/TidyPoint", "/Shelf/Sign"}};
        for (const auto& t : tidy) {
            const std::string gone = room + t.gone;
            EXPECT_TRUE(StandOn(s, room + t.point, 10, [&] { return !s.Active(gone.c_str()); }))
                << room + t.point;
        }
        s.Frames(2);
        EXPECT_FALSE(r->dirtyRoom) << c.room;
        EXPECT_EQ(r->dalagebuli, 3) << c.room;
        EXPECT_EQ(s.Problems(), std::vector<std::string>{}) << c.room;
    }
}

/// Scale of a wall's panel along y: 1 standing, 0.1 lowered.
float WallHeight(School& s, const std::string& wall) {
    return s.Object(("School/" + wall + "/Panel").c_str()).transform().localScale().y;
}

/// Holds W or S until the player's z passes `z` (at most 5 s of game time), then lets the walls settle.
void WalkToZ(School& s, Key key, float z) {
    Input& input = s.world.GetOrCreate<Input>();
    input.PushKey(key, true);
    for (int i = 0; i < 100; ++i) {
        const float at = s.player().position().z;
        if (key == Key::W ? at > z : at < z) break;
        s.Frames(1);
    }
    input.PushKey(key, false);
    s.Frames(10);
}

TEST(WholeSchool, EachNewRoomsWallsLowerWhileThePlayerIsInsideAndRiseWhenItLeaves) {
    struct Case {
        const char* where;
        float doorX, doorZ;  // the door's middle; the player walks in along +z
        std::vector<std::string> walls;
        const char* decoration;  // hidden while the walls are down
    };
    const Case cases[] = {
        {"Classroom 2",
         -7,
         12,
         {"MiddleWing/Walls/Wall_Classroom2_Front_West", "MiddleWing/Walls/Wall_Classroom2_Front_East",
          "MiddleWing/Walls/Wall_Classroom2_Back", "MiddleWing/Walls/Wall_Classroom2_West",
          "MiddleWing/Walls/Wall_Classroom2_Cafeteria"},
         "School/MiddleWing/Classroom2/WallDecor/FrontPoster"},
        {"Cafeteria",
         -1,
         12,
         {"MiddleWing/Walls/Wall_Cafeteria_Front_West", "MiddleWing/Walls/Wall_Cafeteria_Front_East",
          "MiddleWing/Walls/Wall_Cafeteria_Back"},
         "School/MiddleWing/Cafeteria/WallDecor/MenuBoard"},
        {"Classroom 3",
         13,
         12,
         {"MiddleWing/Walls/Wall_Classroom3_Front_West", "MiddleWing/Walls/Wall_Classroom3_Back",
          "MiddleWing/Walls/Wall_Classroom3_East"},
         "School/MiddleWing/Classroom3/WallDecor/DoorSign"},
        {"Hallway B, up the stairs",
         4,
         20,
         {"MiddleWing/Walls/Wall_Classroom2_Back", "MiddleWing/Walls/Wall_Cafeteria_Back",
          "MiddleWing/Walls/Wall_Classroom3_Back"},
         nullptr},
        {"Classroom 4",
         -7,
         24,
         {"NorthWing/Walls/Wall_Classroom4_Front_West", "NorthWing/Walls/Wall_Classroom4_Back",
          "NorthWing/Walls/Wall_Classroom4_Playground"},
         "School/NorthWing/Classroom4/WallDecor/BackPoster"},
        {"Playground",
         7,
         24,
         {"NorthWing/Walls/Wall_Playground_Front_West", "NorthWing/Walls/Wall_Playground_Front_East",
          "NorthWing/Walls/Wall_Playground_Back"},
         "School/NorthWing/Playground/WallDecor/BackMural"},
    };
    School s;
    SeedPaid(s, kSiteCount);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(60);  // restored, and every room's first look is over
    for (const Case& c : cases) {
        s.player().SetPosition({c.doorX, 0, c.doorZ - 1.2f});
        s.Frames(10);
        for (const std::string& wall : c.walls)
            ASSERT_FLOAT_EQ(WallHeight(s, wall), 1) << c.where << " " << wall;
        WalkToZ(s, Key::W, c.doorZ + 3);
        for (const std::string& wall : c.walls)
            EXPECT_NEAR(WallHeight(s, wall), 0.1f, 1e-3f) << c.where << ", inside: " << wall;
        EXPECT_TRUE(!c.decoration || !s.Active(c.decoration)) << c.where << ": its decoration hides";
        WalkToZ(s, Key::S, c.doorZ - 0.9f);
        for (const std::string& wall : c.walls)
            EXPECT_FLOAT_EQ(WallHeight(s, wall), 1) << c.where << ", out again: " << wall;
        EXPECT_TRUE(!c.decoration || s.Active(c.decoration)) << c.where << ": its decoration is back";
    }
    // Walking along Hallway A past every door lowers nothing.
    s.player().SetPosition({-14, 0, 11});
    s.Frames(10);
    Input& input = s.world.GetOrCreate<Input>();
    input.PushKey(Key::D, true);
    float lowest = 1;
    for (int i = 0; i < 200 && s.player().position().x < 14; ++i) {
        s.Frames(1);
        for (const char* wall :
             {"MiddleWing/Walls/Wall_Classroom2_Front_West", "MiddleWing/Walls/Wall_Cafeteria_Front_West",
              "MiddleWing/Walls/Wall_Classroom3_Front_West"})
            lowest = std::min(lowest, WallHeight(s, wall));
    }
    input.PushKey(Key::D, false);
    EXPECT_GT(s.player().position().x, 13.5f) << "the hallway is clear from end to end";
    EXPECT_FLOAT_EQ(lowest, 1);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(WholeSchool, F6ShowsTheSchoolFromAboveWithoutTheJoystickAndF6AgainGoesBack) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    const VirtualCamera* above = s.Object("Cameras/Overview").GetComponent<VirtualCamera>();
    const VirtualCamera* follow = s.Object("Cameras/PlayerCam").GetComponent<VirtualCamera>();
    ASSERT_NE(above, nullptr);
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->IsLive());
    Input& input = s.world.GetOrCreate<Input>();
    for (const bool showing : {true, false}) {
        input.PushKey(Key::F6, true);
        s.Frames(1);
        input.PushKey(Key::F6, false);
        s.Frames(1);
        EXPECT_EQ(above->IsLive(), showing);
        EXPECT_EQ(s.Active("HUD/InGamePanel/Joystick"), !showing) << "no joystick over the view from above";
        EXPECT_EQ(s.Active("HUD/Settings"), !showing);
    }
    EXPECT_TRUE(follow->IsLive());
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
