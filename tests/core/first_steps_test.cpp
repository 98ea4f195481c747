// The first tutorial steps of the real game scene, from a fresh save, played only with the on-screen
// joystick: the player is steered from the positions of scene objects alone (read at run time), walks
// from point to point and stands on each until the game has done what standing there does; what the
// game did is checked on its components and its save. Each leg has a game-time limit, so a walk that
// gets stuck fails naming the leg. About 46 s of game time, some 900 frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/school_scene.h"
#include "core/tutorial_controller.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"

namespace {

constexpr float kReached = 0.2f;  // [m] from a waypoint
constexpr float kLegLimit = 60;   // [s] of game time per leg

/// Drives the player through waypoints with the joystick and reports how the game responds.
class Walker {
public:
    explicit Walker(School& s) : s_(s) {}

    /// Walks through `via` (floor points x, z) onto `to`, then stands there until `done` holds.
    /// False (with a failure naming `leg`) when the leg runs out of game time.
    template <class Done>
    bool Leg(const char* leg, std::vector<Vec2> via, const char* to, Done done) {
        const Vec3 target = s_.Object(to).transform().position();
        via.push_back({target.x, target.z});
        size_t next = 0;
        for (float t = 0; t < kLegLimit; t += School::kDt) {
            if (next == via.size() && done()) return true;
            if (next < via.size()) {
                const Vec3 at = s_.player().position();
                const Vec2 ahead = via[next] - Vec2(at.x, at.z);
                if (glm::length(ahead) < kReached) {
                    ++next;
                    if (next == via.size()) s_.LiftFinger();
                } else {
                    s_.Stick(glm::normalize(ahead));  // the camera looks along +z: up the screen is +z
                }
            }
            Frame();
        }
        const Vec3 at = s_.player().position();
        ADD_FAILURE() << "leg \"" << leg << "\" did not finish in " << kLegLimit
                      << " s of game time; the player is at (" << at.x << ", " << at.z << ") after " << next
                      << " of " << via.size() << " waypoints";
        return false;
    }
    /// Stands still until `done` holds; false (with a failure naming `what`) after the leg's limit.
    template <class Done>
    bool Until(const char* what, Done done) {
        for (float t = 0; t < kLegLimit; t += School::kDt) {
            if (done()) return true;
            Frame();
        }
        ADD_FAILURE() << "\"" << what << "\" did not happen in " << kLegLimit << " s of game time";
        return false;
    }

    float played = 0;  ///< [s] of game time so far

private:
    void Frame() {
        s_.world.Frame(School::kDt, School::kDt);
        played += School::kDt;
    }
    School& s_;
};

TEST(FirstSteps, AFreshSaveIsPlayedThroughTheFirstTutorialStepsWithTheJoystick) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    Walker walk(s);
    const TutorialController& tutorial = *TutorialController::instance;
    const int& money = GameManager::instance->resourcesManager.moneyCount;
    RoomController* room = s.Object("School/GroundWing/Classroom1").GetComponent<RoomController>();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(tutorial.activeTutorialIndex, 0);
    ASSERT_EQ(money, 0);

    ASSERT_TRUE(walk.Leg("tutorial pile", {}, "School/TutorialMoney/PickUp",
                         [&] { return tutorial.activeTutorialIndex == 1; }));
    EXPECT_GE(money, 50) << "collecting the pile brings money";
    EXPECT_EQ(s.store.GetInt("activeTutorialIndex", -1), 1);

    // Through the lobby's front door, clear of the loose book in the lobby, to Classroom 1's door.
    ASSERT_TRUE(walk.Leg("to Classroom 1's door", {{-2, -1}, {-2, 1}, {-2, 3}},
                         "School/Sites/Site_Classroom1/Site/KickTo", [] { return true; }));
    const int beforePaying = money;  // the pile's rest has come in on the way
    ASSERT_TRUE(walk.Leg("Classroom 1 site", {}, "School/Sites/Site_Classroom1/Site",
                         [&] { return tutorial.activeTutorialIndex == 2; }));
    EXPECT_LT(money, beforePaying) << "paying the site costs money";
    EXPECT_TRUE(room->isUnlocked);
    EXPECT_EQ(s.store.GetInt("Classroom1", 0), 1) << "Classroom 1 is saved as opened";
    EXPECT_EQ(s.store.GetInt("RamdeniStudentiShignit", 0), 4);

    const Transform& books = s.Object("Player/BookStack/Holder").transform();
    ASSERT_TRUE(walk.Leg("book shelf", {}, "School/GroundWing/Classroom1/Shelf/BookPoint",
                         [&] { return books.childCount() == 4; }));
    EXPECT_EQ(tutorial.activeTutorialIndex, 3) << "three books from the shelf end the shelf step";
    // Round the desks, one book on each.
    for (const char* desk : {"Desk1", "Desk3", "Desk4", "Desk2"}) {
        const std::string path = std::string("School/GroundWing/Classroom1/") + desk;
        const MagidaController* magida = s.Object(path.c_str()).GetComponent<MagidaController>();
        ASSERT_NE(magida, nullptr) << desk;
        ASSERT_TRUE(walk.Leg(desk, {}, (path + "/GiveBook").c_str(), [&] { return !magida->needBook; }));
    }
    EXPECT_EQ(room->wignianiMagida, 4);
    ASSERT_TRUE(walk.Until("the desk step ends", [&] { return tutorial.activeTutorialIndex == 4; }));

    ASSERT_TRUE(walk.Leg("entrance point", {{-6, 3}, {-2, 3}, {-2, 1}, {-2, -1}}, "School/Entrance/Point",
                         [&] { return room->students.size() == 4; }));
    EXPECT_EQ(tutorial.activeTutorialIndex, 5);
    const int beforeEntrancePile = money;
    ASSERT_TRUE(walk.Leg("entrance money pile", {}, "School/Entrance/MoneyPile",
                         [&] { return tutorial.activeTutorialIndex == 6; }));
    EXPECT_GT(money, beforeEntrancePile);
    EXPECT_EQ(s.store.GetInt("activeTutorialIndex", -1), 6);

    // The four admitted students sit, the lesson runs and leaves the desks messy.
    ASSERT_TRUE(walk.Until("a lesson starts", [&] { return room->startSwavling; }));
    // The room's flag waits only for the fourth desk's student; each desk teaches once its own sits.
    ASSERT_TRUE(walk.Until("a student sits at every desk", [&] {
        for (const Ref<MagidaController>& desk : room->magidaControllers)
            if (!desk->hasStudent) return false;
        return true;
    }));
    // A desk is messy while it waits in the room's list of things to tidy.
    const auto messyDesks = [&] {
        int n = 0;
        for (const Ref<GameObject>& messy : room->Gasasuftaveblebi)
            for (const Ref<MagidaController>& desk : room->magidaControllers)
                n += messy.Get() == &desk->gameObject();
        return n;
    };
    ASSERT_TRUE(walk.Until("the lesson leaves the desks messy", [&] { return messyDesks() == 4; }));
    EXPECT_TRUE(room->dirtyRoom);
    for (const Ref<MagidaController>& desk : room->magidaControllers)
        EXPECT_TRUE(desk->airiosTuara) << desk->gameObject().name << " was taught";
    ASSERT_TRUE(walk.Leg("desk tidy point", {{-2, -1}, {-2, 1}, {-2, 3}, {-6, 3}},
                         "School/GroundWing/Classroom1/DeskTidyPoint", [&] { return messyDesks() == 0; }));
    EXPECT_EQ(room->dalagebuli, 1);
    const int beforeDropper = money;
    ASSERT_TRUE(walk.Leg("classroom money pile", {}, "School/GroundWing/Classroom1/Dropper/Pile/PickUp",
                         [&] { return money >= beforeDropper + 20; }));
    std::printf("first steps: %.0f s of game time\n", walk.played);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
