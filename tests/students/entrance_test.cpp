// The entrance: the line filling and moving up, admission through the entrance point while the player
// stands on it, the refusals, the capacity text, and dead students dropped before counting.
#include "student_fixture.h"

namespace student_test {
namespace {

TEST_F(StudentTest, TheLineFillsItsPointsWalkingInFromSixMetresOut) {
    Start();
    // The first student is made at once and starts six metres along its point's forward axis.
    Seconds(0.05f);
    Customer* first = OnPoint(0);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->transform().localPosition().z, 5.0f);
    FillLine();
    EXPECT_EQ(Waiting(), 3);
    Seconds(1.5f);  // moveTime 1.2 s: every one stands on its point
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::length(OnPoint(i)->transform().localPosition()), 0, 1e-4f) << i;
    EXPECT_EQ(Entrance().activeCustomersList.front().Get(), OnPoint(0));
    EXPECT_TRUE(OnPoint(0)->deda) << "the mother comes along until admission";
}

TEST_F(StudentTest, StandingOnTheEntrancePointAdmitsOnlyWhileAClassroomIsReady) {
    struct Case {
        const char* name;
        SchoolSetup school;
        bool armed;        // the point's check lets the preparation start
        int admitted;      // after 0.6 s on the point
        bool refusalHint;  // the refusal's hint shows
        const char* text;  // the capacity text then
    };
    const Case cases[] = {
        {"four books, tidy", {}, true, 1, false, "1/8"},
        {"a desk lacks a book", {.books = 3}, false, 0, true, "0/8"},
        {"the room is dirty", {.dirty = true}, false, 0, true, "0/8"},
        {"the school is full", {.capacity = 0}, true, 0, false, "0/0"},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        Start(c.school);
        FillLine();
        Customer* head = OnPoint(0);
        MovePlayer(EntrancePointPosition());
        Seconds(0.05f);  // the physics phase reports the contact
        EXPECT_EQ(EntrancePoint().canTake, c.armed) << c.name;
        EXPECT_EQ(Active("Entrance/Hint"), c.refusalHint) << c.name;
        Seconds(0.55f);
        EXPECT_EQ(Inside(), c.admitted) << c.name;
        EXPECT_EQ(Text("Entrance/Text"), c.text) << c.name;
        if (c.admitted) {
            EXPECT_EQ(head->archeuliRoom.Get(), &Classroom()) << c.name;
            EXPECT_EQ(head->archeuliMagida.Get(), Classroom().magidaControllers[0].Get()) << c.name;
            EXPECT_TRUE(head->goingToClassRoom) << c.name;
            EXPECT_EQ(head->transform().parent(), &Find("Inside")->transform()) << c.name;
        } else {
            EXPECT_EQ(OnPoint(0), head) << c.name << ": the head keeps its place";
        }
    }
}

TEST_F(StudentTest, AHeadBoundForATakenSeatOrSpotWaitsForItInsteadOfStandingInside) {
    // A room that was once messy stays on the entrance's list: the head may be sent straight there.
    struct Case {
        const char* room;
        const char* place;
    };
    for (const Case& c : {Case{"School/Cafeteria", "School/Cafeteria/Seat"},
                          Case{"School/Playground", "School/Playground/Swing"}}) {
        store.DeleteAll();
        Start();
        FillLine();
        RoomController& room = Room(c.room);
        GameObject* place = Find(c.place);
        bool* taken = place->GetComponent<CafeteriaController>()
                          ? &place->GetComponent<CafeteriaController>()->isTaken
                          : &place->GetComponent<PlaygroundController>()->isTaken;
        *taken = true;
        Customer* head = OnPoint(0);
        head->archeuliRoom = Ref<RoomController>(&room);
        room.students.emplace_back(head);
        Entrance().TakeStudentIn();
        Frames(1);
        EXPECT_EQ(Inside(), 0) << c.room << ": not taken in without a place";
        EXPECT_EQ(OnPoint(0), head) << c.room << ": the head keeps its place";
        EXPECT_EQ(head->archeuliRoom.Get(), &room) << c.room << ": and its room";
        EXPECT_EQ(Text("Entrance/Text"), "0/8") << c.room;
        *taken = false;
        Entrance().TakeStudentIn();
        Frames(1);
        EXPECT_EQ(Inside(), 1) << c.room << ": taken in once its place is free";
        EXPECT_TRUE(head->goingToCafeteria || head->goingtoPlayground)
            << c.room << ": on its way to the place";
    }
}

TEST_F(StudentTest, AnAdmittedStudentWalksTheMeshToItsDeskAndSits) {
    Start();
    FillLine();
    Customer* head = OnPoint(0);
    GameObject* mother = head->deda.Get();
    MovePlayer(EntrancePointPosition());
    Seconds(0.6f);
    ASSERT_EQ(Inside(), 1);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->transform().parent(), nullptr) << "released to the scene root";
    EXPECT_TRUE(mother->GetComponent<NavAgent>()->hasPath()) << "walking to the exit";
    const MagidaController& desk = *Classroom().magidaControllers[0];
    EXPECT_TRUE(head->agent->hasPath());
    EXPECT_GT(head->agent->cornerCount(), 1) << "a path on the mesh, not a straight mover";
    ASSERT_TRUE(RunUntil([&] { return desk.hasStudent; }, 10)) << "the student reaches its chair";
    EXPECT_EQ(desk.student.Get(), head);
    EXPECT_FALSE(head->goingToClassRoom);
    EXPECT_TRUE(head->animator->GetBool("Sitting"));
    EXPECT_FALSE(head->animator->GetBool("Walking"));
    Seconds(2.5f);
    EXPECT_FALSE(Find("Mother")) << "the mother is gone 2.5 s after admission";
}

TEST_F(StudentTest, StayingOnThePointLetsTheNextInAndTheLineMovesUp) {
    Start();
    FillLine();
    Customer* second = OnPoint(1);
    Customer* third = OnPoint(2);
    MovePlayer(EntrancePointPosition());
    Seconds(0.6f);
    ASSERT_EQ(Inside(), 1);
    // The next cycle (0.5 s) moves the line up one point and refills the last one.
    ASSERT_TRUE(RunUntil([&] { return OnPoint(0) == second; }, 1));
    EXPECT_EQ(OnPoint(1), third);
    EXPECT_EQ(Entrance().activeCustomersList[0].Get(), second);
    ASSERT_TRUE(RunUntil([&] { return OnPoint(2) != nullptr; }, 3));
    EXPECT_NE(OnPoint(2), third);
    // The point re-armed itself 0.1 s after the admission: the player standing there lets the next in.
    ASSERT_TRUE(RunUntil([&] { return Inside() == 2; }, 2));
    EXPECT_EQ(second->archeuliMagida.Get(), Classroom().magidaControllers[1].Get()) << "the next desk";
    EXPECT_EQ(Text("Entrance/Text"), "2/8");
}

TEST_F(StudentTest, DestroyedStudentsAreDroppedBeforeAnythingCountsThem) {
    Start();
    FillLine();
    MovePlayer(EntrancePointPosition());
    ASSERT_TRUE(RunUntil([&] { return Inside() == 2; }, 3));
    MovePlayer(Vec3(6, 0, -6));
    Customer* gone = Entrance().shignitMyofiStudentebi[0].Get();
    world.Destroy(&gone->gameObject());
    Customer* waiting = OnPoint(1) ? OnPoint(1) : OnPoint(0);
    ASSERT_NE(waiting, nullptr);
    world.Destroy(&waiting->gameObject());
    Frames(1);
    EXPECT_EQ(Inside(), 1);
    Frames(1);  // the room drops its dead entries in its next frame's rules, before it counts
    EXPECT_EQ(static_cast<int>(Classroom().students.size()), 1);
    Entrance().RefreshCapacityText();
    EXPECT_EQ(Text("Entrance/Text"), "1/8");
    // The waiting line counts live students only: the freed point is filled again.
    ASSERT_TRUE(RunUntil([&] { return Waiting() == 3 && OnPoint(2); }, 4));
}

TEST_F(StudentTest, AStudentGoingHomeIsDestroyedAtTheExitAndLeavesNoListEntry) {
    Start();
    FillLine();
    MovePlayer(EntrancePointPosition());
    Seconds(0.6f);
    MovePlayer(Vec3(6, 0, -6));
    Customer* s = Entrance().shignitMyofiStudentebi[0].Get();
    ASSERT_TRUE(RunUntil([&] { return Classroom().magidaControllers[0]->hasStudent; }, 10));
    // Sent home while still listed, its end already scheduled as a desk does: it walks out and is gone
    // on arrival, not when the desk's 30 s run out.
    world.Destroy(&s->gameObject(), 30);
    s->ChooseOtherRoomWithDraw(100);
    EXPECT_TRUE(s->leavingSchool);
    EXPECT_TRUE(s->wasvla);
    const Ref<Customer> ref(s);
    ASSERT_TRUE(RunUntil([&] { return !ref || !ref->leavingSchool; }, 20)) << "it reaches the exit";
    Frames(1);
    EXPECT_FALSE(ref) << "destroyed on arrival at the exit";
    Frames(1);
    EXPECT_EQ(Inside(), 0);
    EXPECT_TRUE(Classroom().students.empty()) << "a room counting exactly 4 would stay full for ever";
}

TEST_F(StudentTest, TheCapacityTextReadsInsideSlashCapacity) {
    struct Case {
        int capacity, admissions;
        const char* shown;
    };
    const Case cases[] = {{8, 0, "0/8"}, {8, 1, "1/8"}, {12, 2, "2/12"}};
    for (const Case& c : cases) {
        store.DeleteAll();
        Start({.capacity = c.capacity});
        EXPECT_EQ(Text("Entrance/Text"), std::to_string(0) + "/" + std::to_string(c.capacity))
            << "refreshed by the registry's first tick";
        FillLine();
        for (int i = 0; i < c.admissions; ++i) {
            Entrance().TakeStudentIn();
            Frames(1);
        }
        EXPECT_EQ(Text("Entrance/Text"), c.shown) << c.shown;
    }
}

TEST_F(StudentTest, TheFullSchoolFeedbackShowsFullThenTheNumbersAgain) {
    Start({.capacity = 0});
    Entrance().CheckIfCanTakeStudents();
    EXPECT_EQ(Text("Entrance/Text"), "FULL");
    Seconds(0.45f);  // 5 T with T = 0.1 s
    EXPECT_EQ(Text("Entrance/Text"), "FULL");
    Seconds(0.1f);
    EXPECT_EQ(Text("Entrance/Text"), "0/0");
}

TEST_F(StudentTest, TheFourthAdmissionCompletesTheLetStudentsInStep) {
    Start({.tutorialStep = 4});
    FillLine();
    for (int i = 0; i < 3; ++i) {
        Entrance().TakeStudentIn();
        ASSERT_TRUE(RunUntil([&] { return OnPoint(0) != nullptr; }, 3));
    }
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 4);
    Entrance().TakeStudentIn();
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 5);
}

}  // namespace
}  // namespace student_test
