// Toilets 1 in the real game scene: the tutorial's toilet steps (the block built, paper from the shelf,
// a stall stocked) and a stocked stall that serves a student and opens the block's money dropper.
#include <gtest/gtest.h>

#include <string>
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

// Both tests take a School through the same opening: the saved step goes into its store, the game
// scene starts, two frames pass, and the block is activated by hand in place of paying for it. The
// first then teleports the player from point to point and watches the tutorial index move, while
// the second stocks a stall directly and follows one student from its choice to its removal.
// Waiting goes through RunUntil, which advances the world until a condition holds or the simulated
// time is used up.
constexpr float kDt = School::kDt;
constexpr const char* kBlock = "School/GroundWing/Toilets1";

// Dereferences the controller's instance unchecked, so it may be called only while the game scene
// is loaded.
int Step() { return TutorialController::instance->activeTutorialIndex; }

/// Stands the player on `path`'s point (a teleport: the walk there is the movement tests' business).
void StandOn(School& s, const char* path) {
    // Only x and z are taken from the point; y is set to 0, so the player stands on the ground
    // whatever the point's height.
    const Vec3 at = s.Object(path).transform().position();
    s.player().SetPosition(Vec3(at.x, 0, at.z));
}

// Tests the condition before each frame, so one that already holds costs no frames, and once more
// after the last, so a change made by that frame still counts. The limit is simulated time cut
// down to whole frames; running out returns false.
template <class F>
bool RunUntil(School& s, F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
        if (done()) return true;
        s.Frames(1);
    }
    return done();
}

TEST(ToiletsScene, TheToiletStepsAreBuiltFetchedAndStockedInTurn) {
    School s;
    // Must be stored before Start, because the controller reads its step when it is activated.
    s.store.SetInt("activeTutorialIndex", 9);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    ASSERT_EQ(Step(), 9);
    s.Object(kBlock).SetActive(true);  // the site paid
    s.Frames(2);
    EXPECT_EQ(Step(), 10) << "the block built";
    EXPECT_TRUE(s.Active("Tutorial/Step10_TakeToiletPaper/View"));
    RoomController& block = *s.Object(kBlock).GetComponent<RoomController>();
    EXPECT_TRUE(block.tualetControllers.empty()) << "every stall starts without paper";
    for (const char* sign : {"/Stall1/NoPaper", "/Stall2/NoPaper", "/Stall3/NoPaper"})
        EXPECT_TRUE(s.Active((std::string(kBlock) + sign).c_str())) << sign;

    StandOn(s, "School/GroundWing/Toilets1/PaperShelf/PaperPoint");
    ASSERT_TRUE(RunUntil(
        s, [] { return Step() == 11; }, 10))
        << "two rolls fetched";
    // Carried rolls are children of the collector, so its child count is the number in hand.
    const Transform& rolls = *PlayerController::instance->stackerToiletPapers->collector;
    EXPECT_EQ(rolls.childCount(), 2);

    StandOn(s, "School/GroundWing/Toilets1/Stall1/GivePaper");
    ASSERT_TRUE(RunUntil(
        s, [] { return Step() == 12; }, 10))
        << "a stall stocked";
    const TualetController& stall =
        *s.Object("School/GroundWing/Toilets1/Stall1").GetComponent<TualetController>();
    EXPECT_FALSE(stall.needTualetisQagald);
    EXPECT_FALSE(s.Active("School/GroundWing/Toilets1/Stall1/NoPaper"));
    // The list was empty before the delivery, so it must now hold this stall alone, not all three.
    ASSERT_EQ(block.tualetControllers.size(), 1u);
    EXPECT_EQ(block.tualetControllers[0].Get(), &stall);
    EXPECT_TRUE(Contains(RoomManager::instance->roomControllers, Ref<RoomController>(&block)));
    EXPECT_EQ(s.store.GetInt("activeTutorialIndex", -1), 12);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(ToiletsScene, AStudentSentToAStockedStallSitsThereAndPaysOnItsWayOut) {
    School s;
    // At 12 the tutorial has ended, so no step runs alongside the visit.
    s.store.SetInt("activeTutorialIndex", 12);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    s.Object(kBlock).SetActive(true);
    s.Frames(2);
    TualetController& stall = *s.Object("School/GroundWing/Toilets1/Stall2").GetComponent<TualetController>();
    RoomController& block = *s.Object(kBlock).GetComponent<RoomController>();
    Transform& hands = *PlayerController::instance->stackerToiletPapers->collector;
    // Put in the player's hands before the stall is asked to receive paper, which skips the trip
    // to the shelf.
    s.world.Instantiate(s.world.FindTemplate("toilet_paper"), &hands);
    stall.ReceiveTualetQagald();
    s.Frames(20);
    ASSERT_FALSE(stall.needTualetisQagald) << "stocked";
    ASSERT_TRUE(Contains(RoomManager::instance->roomControllers, Ref<RoomController>(&block)));

    // A student in Classroom 1's doorway choosing the toilet.
    GameObject* o = s.world.Instantiate(s.world.FindTemplate("student"), Vec3(-6, 0, 3), Quat(1, 0, 0, 0));
    Customer& student = *o->GetComponent<Customer>();
    o->transform().SetParent(&s.Object("School/Entrance/Inside").transform(), true);
    // The student is destroyed during the test, and this reference then turns false; the plain
    // `student` reference must not be used after that.
    const Ref<Customer> visitor(&student);
    student.ChooseOtherRoomWithDraw(0);
    ASSERT_EQ(student.archeuliTualet.Get(), &stall);
    ASSERT_TRUE(RunUntil(
        s, [&] { return stall.hasStudent; }, 20))
        << "walks into the block";
    ASSERT_TRUE(RunUntil(
        s, [&] { return visitor && visitor->leavingSchool; }, 5))
        << "sits 4 s";
    EXPECT_EQ(stall.naxmar, 1);
    Stacker& pile = *s.Object("School/GroundWing/Toilets1/Dropper/Pile").GetComponent<Stacker>();
    // Waits only for the first of the money; the full amount of 3 is counted after the student has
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

}  // namespace
