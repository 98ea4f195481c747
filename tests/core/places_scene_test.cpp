// The places in the real game scene: the tutorial's toilet steps (the block built, paper from the shelf,
// a stall stocked), a stocked stall that serves a student who pays at the block's door, and the cafeteria's
// seats and the playground's spots serving students in a school built to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/school_scene.h"
#include "core/tutorial_controller.h"
#include "player/player_controller.h"
#include "player/stacker.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/room_manager.h"

namespace {

// School steps the world 20 times per game second, so times below turn into frames at that rate: 8
// frames are 0.4 s.
constexpr float kDt = School::kDt;
constexpr const char* kBlock = "School/GroundWing/Toilets1";

// Reads through the controller's instance, so call it after the scene has started.
int Step() { return TutorialController::instance->activeTutorialIndex; }

/// Stands the player on `path`'s point (a teleport: the walk there is the movement tests' business).
void StandOn(School& s, const char* path) {
    const Vec3 at = s.Object(path).transform().position();
    // Takes x and z from the point and puts the player on the floor, whatever height the marker
    // has.
    s.player().SetPosition(Vec3(at.x, 0, at.z));
}

// Steps the world until `done` holds or `seconds` of game time have run. The condition is tested
// before each frame, so one that already holds costs no frame. A limit of 10 s is 200 frames,
// however long they take to compute.
template <class F>
bool RunUntil(School& s, F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
        if (done()) return true;
        s.Frames(1);
    }
    // The last frame may be the one that fulfils the condition, and the loop ends without looking
    // at it.
    return done();
}

TEST(ToiletsScene, TheToiletStepsAreBuiltFetchedAndStockedInTurn) {
    School s;
    // Seeded before Start, so that the tutorial resumes at this step when the scene loads.
    s.store.SetInt("activeTutorialIndex", 9);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    ASSERT_EQ(Step(), 9);
    s.Object(kBlock).SetActive(true);  // the site paid
    s.Frames(2);
    EXPECT_EQ(Step(), 10) << "the block built";
    EXPECT_TRUE(s.Active("Tutorial/Step10_TakeToiletPaper/View"));
    // The list holds stalls that have paper, so it starts empty and grows as they are stocked.
    RoomController& block = *s.Object(kBlock).GetComponent<RoomController>();
    EXPECT_TRUE(block.tualetControllers.empty()) << "every stall starts without paper";
    for (const char* sign : {"/Stall1/NoPaper", "/Stall2/NoPaper", "/Stall3/NoPaper"})
        EXPECT_TRUE(s.Active((std::string(kBlock) + sign).c_str())) << sign;

    StandOn(s, "School/GroundWing/Toilets1/PaperShelf/PaperPoint");
    ASSERT_TRUE(RunUntil(
        s, [] { return Step() == 11; }, 10))
        << "two rolls fetched";
    // Carried rolls are children of the collector. Two are enough for both deliveries below.
    const Transform& rolls = *PlayerController::instance->stackerToiletPapers->collector;
    EXPECT_EQ(rolls.childCount(), 2);

    // From the shelf the first stall on the way is Stall3; the step waits for the marked middle one.
    StandOn(s, "School/GroundWing/Toilets1/Stall3/GivePaper");
    ASSERT_TRUE(RunUntil(
        s, [&] { return !s.Active("School/GroundWing/Toilets1/Stall3/NoPaper"); }, 5));
    // Gives the tutorial time to react to the wrong stall, so that the check for step 11 would
    // catch an early advance.
    s.Frames(2);
    EXPECT_EQ(Step(), 11);
    StandOn(s, "School/GroundWing/Toilets1/Stall2/GivePaper");
    ASSERT_TRUE(RunUntil(
        s, [] { return Step() == 12; }, 10))
        << "the marked stall stocked";
    const TualetController& stall =
        *s.Object("School/GroundWing/Toilets1/Stall2").GetComponent<TualetController>();
    EXPECT_FALSE(stall.needTualetisQagald);
    EXPECT_FALSE(s.Active("School/GroundWing/Toilets1/Stall2/NoPaper"));
    // Stall3 was stocked first and has index 0, which leaves index 1 for Stall2. Stall1 still has
    // no paper and is not in the list.
    ASSERT_EQ(block.tualetControllers.size(), 2u);
    EXPECT_EQ(block.tualetControllers[1].Get(), &stall) << "in the order they were stocked";
    EXPECT_TRUE(Contains(RoomManager::instance->roomControllers, Ref<RoomController>(&block)));
    // The default of -1 tells a step that was never saved from a wrong one.
    EXPECT_EQ(s.store.GetInt("activeTutorialIndex", -1), 12);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(ToiletsScene, AStudentSentToAStockedStallSitsThereAndPaysOnItsWayOut) {
    School s;
    s.store.SetInt("activeTutorialIndex", 12);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    s.Object(kBlock).SetActive(true);
    s.Frames(2);
    TualetController& stall = *s.Object("School/GroundWing/Toilets1/Stall2").GetComponent<TualetController>();
    RoomController& block = *s.Object(kBlock).GetComponent<RoomController>();
    Transform& hands = *PlayerController::instance->stackerToiletPapers->collector;
    // Puts a roll straight into the player's hands and stocks the stall by a direct call, which
    // skips the walks that the test above covers.
    s.world.Instantiate(s.world.FindTemplate("toilet_paper"), &hands);
    stall.ReceiveTualetQagald();
    // One second of game time for the stocking to finish.
    s.Frames(20);
    ASSERT_FALSE(stall.needTualetisQagald) << "stocked";
    ASSERT_TRUE(Contains(RoomManager::instance->roomControllers, Ref<RoomController>(&block)));

    // A student in Classroom 1's doorway choosing the toilet.
    GameObject* o = s.world.Instantiate(s.world.FindTemplate("student"), Vec3(-6, 0, 3), Quat(1, 0, 0, 0));
    Customer& student = *o->GetComponent<Customer>();
    o->transform().SetParent(&s.Object("School/Entrance/Inside").transform(), true);
    // The Ref turns empty when the student is destroyed, while the plain reference `student` would
    // dangle. Everything after the walk into the block goes through `visitor`.
    const Ref<Customer> visitor(&student);
    // A given draw makes the choice repeatable: 0 leads to the toilet, and in the next test 40
    // leads to the cafeteria and 70 to the playground.
    student.ChooseOtherRoomWithDraw(0);
    // Stall2 is the one stall with paper, so it is the one the student must get.
    ASSERT_EQ(student.archeuliTualet.Get(), &stall);
    ASSERT_TRUE(RunUntil(
        s, [&] { return stall.hasStudent; }, 20))
        << "walks into the block";
    ASSERT_TRUE(RunUntil(
        s, [&] { return visitor && visitor->leavingSchool; }, 5))
        << "sits 4 s";
    EXPECT_EQ(stall.naxmar, 1);
    Stacker& pile = *s.Object("School/GroundWing/Toilets1/Dropper/Pile").GetComponent<Stacker>();
    // Waits for the first piece of the payment; the full amount is checked after the student has
    // gone.
    ASSERT_TRUE(RunUntil(
        s, [&] { return pile.collector->childCount() > 0; }, 4))
        << "pays at the door";
    EXPECT_TRUE(RunUntil(
        s, [&] { return !visitor; }, 20))
        << "removed at the exit";
    s.Frames(2);
    EXPECT_EQ(s.Object("School/GroundWing/Toilets1/Dropper/Pile/Holder").transform().childCount(), 3)
        << "the block's price";
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(PlacesScene, EveryCafeteriaSeatAndPlaySpotOfTheBuiltSchoolServesAStudent) {
    School s;
    s.store.SetInt("activeTutorialIndex", 12);
    // Each site with its full price. Stored as the amount already paid, it makes the site come
    // back as built.
    const std::pair<const char*, int> paid[] = {
        {"Site_Classroom1", 50},  {"Site_Office", 40},     {"Site_Toilets1", 160},   {"Site_HallwayA", 150},
        {"Site_Classroom2", 250}, {"Site_Cafeteria", 300}, {"Site_Classroom3", 450}, {"Site_HallwayB", 600},
        {"Site_Classroom4", 700}, {"Site_Playground", 800}};
    for (const auto& [site, price] : paid) s.store.SetInt(std::string(site) + "constructionHaveItems", price);
    ASSERT_TRUE(s.Start("game"));
    // Ten sites are paid, so twelve frames are enough even if each needs a frame of its own.
    s.Frames(12);  // each restored site shows the next
    ASSERT_TRUE(s.Active("School/MiddleWing/Cafeteria"));
    ASSERT_TRUE(s.Active("School/NorthWing/Playground"));
    RoomController& cafe = *s.Object("School/MiddleWing/Cafeteria").GetComponent<RoomController>();
    RoomController& ground = *s.Object("School/NorthWing/Playground").GetComponent<RoomController>();
    // Four seats and three spots make the seven places that the seven students below must fill.
    ASSERT_EQ(cafe.cafeteriaControllers.size(), 4u);
    ASSERT_EQ(ground.playgroundControllers.size(), 3u);

    // Students leaving Classroom 2 and Classroom 4, one for every place, a little apart.
    struct Visit {
        // Turns empty once the student is removed from the school, which is how the wait below
        // knows the visit is over.
        Ref<Customer> student;
        // Kept as the common base so that seats and spots fit in one list. It serves as an
        // identity to compare and is not dereferenced.
        const Component* place;
    };
    std::vector<Visit> visits;
    Transform& inside = s.Object("School/Entrance/Inside").transform();
    auto send = [&](int draw, Vec3 from) {
        GameObject* o = s.world.Instantiate(s.world.FindTemplate("student"), from, Quat(1, 0, 0, 0));
        o->transform().SetParent(&inside, true);
        Customer& c = *o->GetComponent<Customer>();
        c.ChooseOtherRoomWithDraw(draw);
        // The cast gives both branches one pointer type. A student who got neither a seat nor a
        // spot yields null, which the count of nulls below catches.
        const Component* place = c.archeuliCafeteria
                                     ? static_cast<const Component*>(c.archeuliCafeteria.Get())
                                     : c.archeuliPlayground.Get();
        visits.push_back({Ref<Customer>(&c), place});
        s.Frames(8);
    };
    for (int i = 0; i < 4; ++i) send(40, Vec3(-7, 0, 11));
    for (int i = 0; i < 3; ++i) send(70, Vec3(-7, 0, 23));
    std::vector<const Component*> places;
    for (const Visit& v : visits) places.push_back(v.place);
    // std::unique drops equal neighbours only, so the pointers are sorted to bring duplicates
    // together.
    std::sort(places.begin(), places.end());
    EXPECT_EQ(std::unique(places.begin(), places.end()) - places.begin(), 7) << "each has a place of its own";
    // Needed beside the check above: six places and one null would also make seven different
    // values.
    EXPECT_EQ(std::count(places.begin(), places.end(), nullptr), 0);

    ASSERT_TRUE(RunUntil(
        s,
        [&] {
            for (const Visit& v : visits)
                if (v.student) return false;
            return true;
        },
        90))
        << "every student is served and leaves the school";
    // A used toy leaves the list of free spots and turns up in Gasasuftaveblebi, so three visits
    // empty the one and fill the other with three.
    EXPECT_TRUE(ground.playgroundControllers.empty()) << "every toy played with is messy";
    EXPECT_EQ(ground.Gasasuftaveblebi.size(), 3u);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
