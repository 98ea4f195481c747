// A student's choice of its next room after a lesson: the one draw against the cumulative thresholds,
// the first room of the kind only, and the place it is given.
#include "student_fixture.h"

namespace student_test {
namespace {

// Hands a fixed draw to a freshly made student and works out from the references and flags left on
// it where it decided to go. One test sweeps every draw over two sets of thresholds, one spoils a
// single room before the draw, and the last follows a student until it sits. Outcomes are read
// straight after the draw, before another frame can move the student on. RoomOf takes the world as
// an argument because the table's lambdas capture nothing and so cannot reach the fixture's own
// lookups.
RoomController& RoomOf(World& w, const char* path) { return *w.Find(path)->GetComponent<RoomController>(); }

// The values also index the five counters in the sweep, so a new outcome needs a larger array
// there as well as a case in Name.
enum class Went { Nothing, Toilet, Cafeteria, Playground, Home };

const char* Name(Went w) {
    switch (w) {
        case Went::Nothing:
            return "nothing";
        case Went::Toilet:
            return "toilet";
        case Went::Cafeteria:
            return "cafeteria";
        case Went::Playground:
            return "playground";
        case Went::Home:
            return "home";
    }
    return "?";
}

class ChoiceTest : public StudentTest {
protected:
    /// A fresh student standing in the classroom.
    Customer& NewStudent() {
        GameObject* o = world.CreateObject("Chooser");
        o->transform().SetPosition(Vec3(0, 0, 5));
        o->AddComponent<NavAgent>();
        Customer* c = o->AddComponent<Customer>();
        // Set by hand because the draw follows at once, with no frame in between, and Where reads
        // the path through this reference.
        c->agent = o->GetComponent<NavAgent>();
        return *c;
    }
    /// Every place free again and every room empty, as before the draw.
    void ResetRooms() {
        for (const char* path : {"School/Toilets", "School/Cafeteria", "School/Playground"}) {
            RoomController& r = Room(path);
            r.students.clear();
            // Back to place 0, the only one each of these rooms has in the test school.
            r.tualetIndex = r.dasadjomIndex = r.satamashoIndex = 0;
        }
        // A place is taken as soon as a student chooses it. Left taken, it would send the next
        // student drawn to that room home and spoil the sweep.
        Find("School/Toilets/Stall")->GetComponent<TualetController>()->isTaken = false;
        Find("School/Cafeteria/Seat")->GetComponent<CafeteriaController>()->isTaken = false;
        Find("School/Playground/Swing")->GetComponent<PlaygroundController>()->isTaken = false;
    }
    // Each outcome needs its room, its place and its flag to agree. A half-set student, say one
    // with a room but no place, matches none of them.
    Went Where(const Customer& c) {
        const RoomController* room = c.archeuliRoom.Get();
        // The room's list must hold the student too. The list stores references to non-const
        // students, hence the cast; nothing is changed through it.
        if (room == &Room("School/Toilets") && c.archeuliTualet && c.goingToTualet &&
            Contains(room->students, Ref<Customer>(const_cast<Customer*>(&c))))
            return Went::Toilet;
        if (room == &Room("School/Cafeteria") && c.archeuliCafeteria && c.goingToCafeteria)
            return Went::Cafeteria;
        if (room == &Room("School/Playground") && c.archeuliPlayground && c.goingtoPlayground)
            return Went::Playground;
        // Going home counts only once the agent has a path, so the flags alone are not enough.
        if (!room && c.wasvla && c.leavingSchool && c.agent->hasPath()) return Went::Home;
        if (!room && !c.wasvla && !c.leavingSchool) return Went::Nothing;
        // Equal to no enumerator, so a mixed state fails whatever the test expected.
        return static_cast<Went>(-1);
    }
};

TEST_F(ChoiceTest, EveryDrawFromZeroToAHundredGoesWhereItsThresholdsSay) {
    struct Thresholds {
        int toilet, cafeteria, playground, home;
    };
    // The first set reaches 100 and leaves no draw without a destination; the second stops at 80,
    // so 81 to 100 choose nothing.
    const Thresholds sets[] = {{30, 60, 80, 100}, {20, 40, 60, 80}};
    Start();
    for (const Thresholds& t : sets) {
        int counts[5] = {};
        // Both ends are included, which makes 101 draws per set.
        for (int draw = 0; draw <= 100; ++draw) {
            ResetRooms();
            Customer& c = NewStudent();
            c.tualetisProcent = t.toilet;
            c.cafeteriaProcent = t.cafeteria;
            c.playgroundProcent = t.playground;
            c.wasvlisProcent = t.home;
            c.ChooseOtherRoomWithDraw(draw);
            // A draw equal to a threshold still belongs to it: with the first set 30 is the toilet
            // and 31 the cafeteria.
            const Went expected = draw <= t.toilet       ? Went::Toilet
                                  : draw <= t.cafeteria  ? Went::Cafeteria
                                  : draw <= t.playground ? Went::Playground
                                  : draw <= t.home       ? Went::Home
                                                         : Went::Nothing;
            const Went got = Where(c);
            EXPECT_EQ(got, expected) << "draw " << draw << " with " << t.toilet << "/" << t.cafeteria << "/"
                                     << t.playground << "/" << t.home << ": expected " << Name(expected);
            // Tallies the expected outcomes, so the totals below check the split of the ranges
            // themselves; the student's real choice was compared just above.
            ++counts[static_cast<int>(expected)];
            // Removed at once, so students do not pile up over the draws; the reference is dead
            // from here on.
            world.DestroyImmediate(&c.gameObject());
        }
        if (t.toilet == 30) {  // 31 values give the toilet, 30 the cafeteria, 20 each the rest
            EXPECT_EQ(counts[static_cast<int>(Went::Toilet)], 31);
            EXPECT_EQ(counts[static_cast<int>(Went::Cafeteria)], 30);
            EXPECT_EQ(counts[static_cast<int>(Went::Home)], 20);
        } else {
            EXPECT_EQ(counts[static_cast<int>(Went::Nothing)], 20) << "81..100 choose nothing";
        }
    }
}

TEST_F(ChoiceTest, OnlyTheFirstRoomOfTheKindIsAskedAndARefusalSendsTheStudentHome) {
    struct Case {
        const char* name;
        int draw;
        void (*prepare)(World&);
        Went expected;
        // The usual number is 3 although the scene has four room controllers: the classroom is not
        // among those counted. The copied toilet block makes 4, the removed cafeteria 2.
        size_t registered;  // rooms in the registry's list at the draw
    };
    const Case cases[] = {
        {"a full first toilet block: home, though a second one is free", 10,
         [](World& w) {
             RoomOf(w, "School/Toilets").isFull = true;
             w.Instantiate(*w.Find("School/Toilets"))->name = "Toilets2";
         },
         Went::Home, 4},
        {"a stall without paper: home", 10,
         [](World& w) {
             w.Find("School/Toilets/Stall")->GetComponent<TualetController>()->needTualetisQagald = true;
         },
         Went::Home, 3},
        {"a messy cafeteria (its sign shows): home", 40,
         [](World& w) { RoomOf(w, "School/Cafeteria").Gasasuftaveblebi.emplace_back(w.Find("Mess")); },
         Went::Home, 3},
        {"a messy playground (its sign shows) still takes the student", 70,
         [](World& w) { RoomOf(w, "School/Playground").Gasasuftaveblebi.emplace_back(w.Find("Mess")); },
         Went::Playground, 3},
        {"the cafeteria's next seat already taken: home, not left standing without one", 40,
         [](World& w) {
             w.Find("School/Cafeteria/Seat")->GetComponent<CafeteriaController>()->isTaken = true;
         },
         Went::Home, 3},
        {"the playground's next spot already taken: home", 70,
         [](World& w) {
             w.Find("School/Playground/Swing")->GetComponent<PlaygroundController>()->isTaken = true;
         },
         Went::Home, 3},
        {"no cafeteria registered: home", 40,
         [](World& w) {
             RemoveOne(RoomManager::instance->roomControllers,
                       Ref<RoomController>(&RoomOf(w, "School/Cafeteria")));
         },
         Went::Home, 2},
    };
    for (const Case& c : cases) {
        // Start keeps the store, so whatever an earlier case saved has to go before the new world
        // loads.
        store.DeleteAll();
        Start();
        c.prepare(world);
        Frames(1);  // a copied room registers on its first tick; a messy room shows its sign
        // Made after the frame, so the student has not been updated before it chooses.
        Customer& s = NewStudent();
        s.ChooseOtherRoomWithDraw(c.draw);
        EXPECT_EQ(Where(s), c.expected) << c.name;
        EXPECT_EQ(RoomManager::instance->roomControllers.size(), c.registered) << c.name;
        // A refused student must not stay in any room's list. The one case that gets its place
        // skips this, since it may rightly be listed.
        if (c.expected != Went::Home) continue;
        for (const char* room : {"School/Toilets", "School/Cafeteria", "School/Playground"})
            EXPECT_FALSE(Contains(Room(room).students, Ref<Customer>(&s)))
                << c.name << ": listed in " << room;
    }
}

TEST_F(ChoiceTest, AStudentSentToAToiletWalksThereAndSitsOnArrival) {
    Start();
    Customer& s = NewStudent();
    // The thresholds keep their defaults here; 0 is the lowest draw and falls to the toilet, the
    // first in the order.
    s.ChooseOtherRoomWithDraw(0);
    const TualetController& stall = *Find("School/Toilets/Stall")->GetComponent<TualetController>();
    // Two separate states: the stall is reserved at the draw, while hasStudent turns true only
    // when the student gets there.
    EXPECT_TRUE(stall.isTaken);
    EXPECT_EQ(Room("School/Toilets").tualetIndex, 1) << "below ramdenStudentsItevs - 1: it moves on";
    ASSERT_TRUE(RunUntil([&] { return stall.hasStudent; }, 10));
    EXPECT_EQ(stall.student.Get(), &s);
    EXPECT_FALSE(s.goingToTualet);
}

}  // namespace
}  // namespace student_test
