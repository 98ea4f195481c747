// Toilet stalls, cafeteria seats and play spots on a small school: the paper budget and its restock, the
// money windows, messy tables, the slide, spots leaving and rejoining their list, and students who share
// a stall or never arrive at one.
#include <string>

#include "../core/core_fixture.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "player/register_player_types.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "rooms/cleaner_woman.h"
#include "rooms/dasalagebeli.h"
#include "rooms/register_room_types.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "rooms/toilet_door.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/register_student_types.h"
#include "students/room_manager.h"

namespace {

// Used to step single frames where a test checks what changes between one frame and the next.
constexpr float kDt = 1 / 60.0f;

// Builds the JSON of one stall. The budget is the number of uses per roll, and a use lasts 4 s,
// which the waits in the tests are built around. The sign and the paper trigger start hidden, and
// the door's open clip runs 1.4 s before falling back to Shut.
std::string Stall(const char* name, int budget) {
    const std::string n = name;
    return R"({ "name": ")" + n + R"(", "children": [ { "name": "Body" }, { "name": "Seat" },
        { "name": "Sign", "active": false }, { "name": "Lands", "position": [0, 1, 0] },
        { "name": "Give", "active": false, "components": [ { "type": "TriggerPoint", "canTake": true } ] },
        { "name": "Door", "components": [ { "type": "ToiletDoor", "openAngle": 100 }, { "type": "Animator", "set": {
            "name": "Door", "defaultState": "Shut", "states": [ { "name": "Shut", "pose": "Custom", "length": 1, "loop": true },
              { "name": "ToiletOpen", "pose": "Custom", "length": 1.4 } ],
            "transitions": [ { "from": "ToiletOpen", "to": "Shut", "hasExitTime": true, "exitTime": 1, "duration": 0 } ] } } ] } ],
      "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.5 },
        { "type": "TualetController", "tualeti": "#self/Seat", "noTualet": "#self/Sign",
          "ramdenXmarebashiGaiwevs": )" +
           std::to_string(budget) +
           R"(, "paperReceivePoint": "#self/Lands", "karebisTrigger": "#self", "ToiletAnimator": "#self/Door",
          "needTualetisQagald": false, "giveTualetisQagaldTrigger": "#self/Give", "tualetingTime": 4 } ] })";
}

// Returns the tail of a JSON object, from "children" to its closing brace, so the caller has to
// write the opening brace and the name. Both arguments must begin with a comma: `extra` adds
// fields inside the Dasalagebeli component, while `moreComponents` adds whole components after it.
std::string Messy(const std::string& extra, const std::string& moreComponents = "") {
    return R"("children": [ { "name": "Tidy" }, { "name": "Messy", "scale": [0, 0, 0] },
        { "name": "Sign", "active": false },
        { "name": "Point", "active": false, "components": [ { "type": "TriggerPoint" } ] } ],
      "components": [ { "type": "Dasalagebeli", "dalagebuli": "#self/Tidy", "dasalagebeli": "#self/Messy",
        "cleanImage": "#self/Sign", "trigger": "#self/Point")" +
           extra + " }" + moreComponents + " ] }";
}

// Stall 1 serves three uses per roll and stall 2 one, so a test can pick a slow or an immediate
// run-out. Both seats share one table, whose ownerCafeteria is SeatB, and each toy names its own
// spot. Nearly everything sits at the origin, so the slide's local points are also its world
// positions.
std::string Scene() {
    return R"({ "objects": [
  { "name": "Managers", "components": [ { "type": "GameManager" }, { "type": "GameController" },
      { "type": "SaveSystemManager" } ] },
  { "name": "Registry", "components": [ { "type": "RoomManager", "mimgebiArea": "Entrance",
      "maximumRamdeniStudentSheidzlebaShignit": 8, "leavePoint": "Exit" } ] },
  { "name": "Exit", "position": [0, 0, -10] },
  { "name": "Entrance", "components": [ { "type": "OrderArea" } ] },
  { "name": "Cleaner", "components": [ { "type": "CleanerWoman" } ] },
  { "name": "Player", "components": [ { "type": "PlayerController", "stackerToiletPapers": "Player/Papers" } ],
    "children": [ { "name": "Papers", "components": [ { "type": "Stacker", "collector": "#self/Holder" } ],
      "children": [ { "name": "Holder" } ] } ] },
  { "name": "School", "children": [
    { "name": "Toilets", "children": [ )" +
           Stall("Stall1", 3) + "," + Stall("Stall2", 1) + R"(,
        { "name": "Dropper", "components": [ { "type": "FulisDamyreli" } ] } ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "isTualet": true, "ramdenStudentsItevs": 3,
        "fulisDamyreli": "#self/Dropper", "tualetControllers": [ "#self/Stall1", "#self/Stall2" ] } ] },
    { "name": "Cafeteria", "children": [
        { "name": "Table", )" +
           Messy(R"(, "cafeteriaMagida": true, "ownerCafeteria": "School/Cafeteria/SeatB")",
                 R"(, { "type": "CafeteriisMagida" })") +
           R"(,
        { "name": "SeatA", "children": [ { "name": "Plates" }, { "name": "At" } ],
          "components": [ { "type": "CafeteriaController", "tefshisAsagebi": "#self/Plates", "magida": "#self/At",
            "cafeMagida": "School/Cafeteria/Table", "cafeteriaTime": 5 } ] },
        { "name": "SeatB", "children": [ { "name": "Plates" }, { "name": "At" } ],
          "components": [ { "type": "CafeteriaController", "tefshisAsagebi": "#self/Plates", "magida": "#self/At",
            "cafeMagida": "School/Cafeteria/Table", "cafeteriaTime": 5 } ] },
        { "name": "Dropper", "components": [ { "type": "FulisDamyreli" } ] } ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "isCafeteria": true, "ramdenStudentsItevs": 4,
        "roomCleaner": "Cleaner", "fulisDamyreli": "#self/Dropper",
        "cafeteriaControllers": [ "#self/SeatA", "#self/SeatB" ] } ] },
    { "name": "Playground", "children": [
        { "name": "SlideToy", )" +
           Messy(R"(, "ownerPlayground": "School/Playground/Slide")") + R"(,
        { "name": "SwingToy", )" +
           Messy(R"(, "ownerPlayground": "School/Playground/Swing")") + R"(,
        { "name": "Slide", "children": [ { "name": "Spot" }, { "name": "Top", "position": [0, 2, 0] },
            { "name": "A", "position": [0, 1.5, 1] }, { "name": "B", "position": [1, 1, 2] },
            { "name": "C", "position": [0, 0, 3] } ],
          "components": [ { "type": "PlaygroundController", "ownerRoom": "School/Playground",
            "satamasho": "#self/Spot", "dasalagebeliObject": "School/Playground/SlideToy", "playgroundTime": 5,
            "isSlide": true, "slideStart": "#self/Top", "slideFinish": [ "#self/A", "#self/B", "#self/C" ] } ] },
        { "name": "Swing", "children": [ { "name": "Spot" } ],
          "components": [ { "type": "PlaygroundController", "ownerRoom": "School/Playground",
            "satamasho": "#self/Spot", "dasalagebeliObject": "School/Playground/SwingToy", "playgroundTime": 5,
            "isSwing": true } ] } ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "isPlayground": true, "ramdenStudentsItevs": 3,
        "roomCleaner": "Cleaner", "playgroundControllers": [ "#self/Slide", "#self/Swing" ] } ] } ] }
] })";
}

class PlacesTest : public CoreTest {
protected:
    // Types are registered before Load because the scene names its components by type, and one
    // frame lets the loaded objects start.
    PlacesTest() {
        RegisterPlayerTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
        Load(Scene());
        Frames(1);
    }

    RoomController& Room(const char* path) { return *Find(path)->GetComponent<RoomController>(); }
    // Stalls are numbered from 1, matching the names in the scene.
    TualetController& StallAt(int i) {
        return *Find(("School/Toilets/Stall" + std::to_string(i)).c_str())->GetComponent<TualetController>();
    }
    template <class T>
    T& At(const char* path) {
        return *Find(path)->GetComponent<T>();
    }
    bool DropperOpen(const char* room) {
        return At<FulisDamyreli>((std::string(room) + "/Dropper").c_str()).canDrop;
    }
    // Returns the live list by reference, so NewStudent can add to it and tests see later
    // removals.
    std::vector<Ref<Customer>>& InsideList() { return At<OrderArea>("Entrance").shignitMyofiStudentebi; }

    /// A student standing still (no walk onto a queue point), counted inside and in `room`.
    Customer& NewStudent(RoomController& room) {
        // The counter keeps object names unique when one test makes several students.
        Customer* s = world.CreateObject("Student" + std::to_string(++made))->AddComponent<Customer>();
        // Adding the component can start a tween towards the queue; killing it keeps the student
        // where it is, so positions and timings depend on the test alone.
        Tweens(world).Kill(&s->transform());
        room.students.emplace_back(s);
        InsideList().emplace_back(s);
        return *s;
    }
    /// What a student does on reaching its stall.
    Customer& SitAt(TualetController& stall) {
        // Skips the walk and sets by hand what an arrival would leave behind. The stall is
        // reserved and its student filled in before the routine starts, because the routine works
        // from those fields. The routine runs on the student, so destroying the student cuts the
        // use short.
        Customer& s = NewStudent(*stall.ownerRoom);
        s.archeuliTualet = &stall;
        stall.Reserve(s);
        stall.student = &s;
        stall.hasStudent = true;
        s.StartRoutine(stall.StartTualeting());
        return s;
    }
    // Marks the seat taken directly instead of calling Claim, which is enough for a student that
    // stays to the end of its meal. The test about students who go missing uses Claim.
    Customer& EatAt(CafeteriaController& seat) {
        Customer& s = NewStudent(*seat.ownerRoom);
        s.archeuliCafeteria = &seat;
        seat.isTaken = true;
        seat.student = &s;
        seat.hasStudent = true;
        s.StartRoutine(seat.StartCafeteriaEating());
        return s;
    }
    // The play spot counterpart of EatAt, with the same direct marking and the routine again
    // running on the student.
    Customer& PlayAt(PlaygroundController& spot) {
        Customer& s = NewStudent(*spot.ownerRoom);
        s.archeuliPlayground = &spot;
        spot.isTaken = true;
        spot.student = &s;
        spot.hasStudent = true;
        s.StartRoutine(spot.StartPlaygroundPlaying());
        return s;
    }
    /// A roll in the player's hands.
    void GiveRoll() {
        // The roll goes under the Holder that the player's paper stacker uses as its collector,
        // which is where a restock takes it from. Its name lets a test check afterwards that it is
        // gone.
        GameObject* roll = world.CreateObject("Roll");
        roll->transform().SetParent(&Find("Player/Papers/Holder")->transform(), false);
    }
    bool Listed(const std::vector<Ref<TualetController>>& list, TualetController& stall) {
        return Contains(list, Ref<TualetController>(&stall));
    }
    bool Registered(RoomController& room) {
        return Contains(RoomManager::instance->roomControllers, Ref<RoomController>(&room));
    }
    // Counts every entry, since one object can be listed several times; Contains would hide a
    // second listing.
    int Listings(RoomController& room, const char* path) {
        const Ref<GameObject> o(Find(path));
        int n = 0;
        for (const Ref<GameObject>& g : room.Gasasuftaveblebi) n += g == o;
        return n;
    }

    int made = 0;
};

TEST_F(PlacesTest, ThreeUsesEmptyARollAndOneRollPutsTheStallAndTheBlockBack) {
    RoomController& block = Room("School/Toilets");
    TualetController& stall = StallAt(1);
    // With stall 2 out of the list, stall 1 running out empties it, which is what takes the whole
    // block out of the registry.
    RemoveOne(block.tualetControllers, Ref<TualetController>(&StallAt(2)));  // this stall alone serves
    const SphereCollider& door = *Find("School/Toilets/Stall1")->GetComponent<SphereCollider>();
    // Each pass samples a 4 s use twice: at 2 s the student sits and the door volume is off, at
    // 4.1 s the use is over. The count climbs 1, 2, 3, and with a budget of 3 only the last pass
    // raises the paper flag.
    for (int use = 1; use <= 3; ++use) {
        Customer& s = SitAt(stall);
        Seconds(2);
        EXPECT_FALSE(door.enabled()) << "use " << use;
        Seconds(2.1f);
        EXPECT_TRUE(door.enabled()) << "use " << use;
        EXPECT_TRUE(s.leavingSchool) << "use " << use;
        EXPECT_FALSE(stall.isTaken) << "use " << use;
        EXPECT_EQ(stall.naxmar, static_cast<float>(use));
        EXPECT_EQ(stall.needTualetisQagald, use == 3) << "use " << use;
    }
    // The third use ended some frames ago: marked, then shown and out of the list.
    EXPECT_TRUE(stall.needTualetisQagald);
    EXPECT_TRUE(Active("School/Toilets/Stall1/Sign"));
    EXPECT_TRUE(Active("School/Toilets/Stall1/Give"));
    EXPECT_TRUE(stall.giveTualetisQagaldTrigger->canTake);
    EXPECT_FALSE(Listed(block.tualetControllers, stall));
    EXPECT_EQ(block.tualetIndex, 0);
    EXPECT_FALSE(Registered(block)) << "the block's last usable stall left: the block leaves the registry";

    // Waits well past the run-out to show that the removal is not repeated on later frames.
    Seconds(1);
    EXPECT_FALSE(Listed(block.tualetControllers, stall)) << "a run-out leaves the list once";
    GiveRoll();
    stall.ReceiveTualetQagald();
    // Brackets the roll's flight: it is still in the air at 0.7 s and has landed by 0.9 s. The
    // stall changes on landing, not when the roll is handed over.
    Seconds(0.7f);
    EXPECT_TRUE(stall.needTualetisQagald) << "still flying";
    Seconds(0.2f);
    EXPECT_FALSE(stall.needTualetisQagald);
    EXPECT_EQ(stall.naxmar, 0);
    // The size is checked as well as membership, because adding the stall back twice would still
    // pass the Listed check.
    EXPECT_EQ(block.tualetControllers.size(), 1u);
    EXPECT_TRUE(Listed(block.tualetControllers, stall));
    EXPECT_TRUE(Registered(block));
    EXPECT_FALSE(Active("School/Toilets/Stall1/Sign"));
    EXPECT_FALSE(Active("School/Toilets/Stall1/Give"));
    EXPECT_FALSE(stall.giveTualetisQagaldTrigger->canTake);
    EXPECT_EQ(Find("Roll"), nullptr) << "the roll is used up";
}

TEST_F(PlacesTest, AStallPassesThroughMarkedThenShownInTheTwoFramesAfterItsLastUse) {
    RoomController& block = Room("School/Toilets");
    TualetController& stall = StallAt(2);  // one use per roll
    // Raised by hand so that the step back to 0 on removal can be seen.
    block.tualetIndex = 1;
    SitAt(stall);
    while (stall.naxmar < 1) Frames(1, kDt);
    // The loop above stops on the very frame the use is counted. From there the stages come one
    // frame apart: counted, then marked while still listed, then out of the list with the sign
    // shown and the index lowered. Code that reads the list must allow for the middle frame, when
    // a stall without paper is still in it.
    EXPECT_FALSE(stall.needTualetisQagald) << "the use's frame";
    Frames(1, kDt);
    EXPECT_TRUE(stall.needTualetisQagald);
    EXPECT_TRUE(Listed(block.tualetControllers, stall)) << "shown and taken out one frame later";
    EXPECT_EQ(block.tualetIndex, 1);
    Frames(1, kDt);
    EXPECT_FALSE(Listed(block.tualetControllers, stall));
    EXPECT_TRUE(Active("School/Toilets/Stall2/Sign"));
    EXPECT_EQ(block.tualetIndex, 0);
    EXPECT_TRUE(Registered(block)) << "stall 1 still serves";
}

TEST_F(PlacesTest, AStudentReachingAStallThatRanOutOnTheWayWaitsForTheRollAndThenSits) {
    TualetController& stall = StallAt(2);  // one use per roll
    Customer& first = SitAt(stall);
    Seconds(1);
    Customer& next = NewStudent(Room("School/Toilets"));  // sent to the same stall, still walking
    next.archeuliTualet = &stall;
    next.goingToTualet = true;
    // The second student reserves during the first one's use, so the reservation has to outlast
    // that use. If the first student's end cleared it, the stall would look free while someone was
    // still walking to it.
    stall.Reserve(next);
    // The first use ends at 4 s and this brings the total to 4.2 s, with the one-use roll already
    // spent.
    Seconds(3.2f);
    EXPECT_TRUE(first.leavingSchool);
    EXPECT_TRUE(stall.needTualetisQagald) << "the first use emptied the roll";
    EXPECT_TRUE(stall.isTaken) << "the walking student still holds the stall";
    // From here the fields are set as an arrival would set them, and the routine is started on a
    // stall that has no paper.
    next.goingToTualet = false;  // it arrives
    stall.student = &next;
    stall.hasStudent = true;
    next.StartRoutine(stall.StartTualeting());
    // More than twice the length of a use, so a student who ignored the missing paper would have
    // left by now.
    Seconds(10);
    EXPECT_FALSE(next.leavingSchool) << "no paper: it waits";
    EXPECT_TRUE(Find("School/Toilets/Stall2")->GetComponent<SphereCollider>()->enabled())
        << "the door stays open while nobody sits";
    GiveRoll();
    stall.ReceiveTualetQagald();
    Seconds(0.85f);
    EXPECT_FALSE(Find("School/Toilets/Stall2")->GetComponent<SphereCollider>()->enabled()) << "it sits";
    // Times the use from the landing. The student was seated by 0.85 s after the handover, is
    // still there at 4.75 s and gone by 4.95 s, so its 4 s began between 0.75 and 0.85 s. The ten
    // seconds of waiting do not count towards it.
    Seconds(3.9f);
    EXPECT_FALSE(next.leavingSchool) << "the use counts from the restock";
    Seconds(0.2f);
    EXPECT_TRUE(next.leavingSchool);
    EXPECT_FALSE(stall.isTaken);
    EXPECT_EQ(stall.student.Get(), nullptr);
    // The restock reset the count to 0, so this is the waiting student's own use and not the first
    // one's.
    EXPECT_EQ(stall.naxmar, 1);
}

TEST_F(PlacesTest, AUseOpensTheBlocksDropperForFourSecondsEvenIfTheStudentIsGoneAtOnce) {
    RoomController& block = Room("School/Toilets");
    // Set by hand so that the end of the use can be seen to clear it.
    block.isFull = true;
    Customer& s = SitAt(StallAt(1));
    Seconds(3.9f);
    EXPECT_FALSE(DropperOpen("School/Toilets"));
    while (!s.leavingSchool) Frames(1, kDt);
    // The same frame opens the dropper, clears the full flag and takes the student off both the
    // room's and the entrance's lists.
    EXPECT_TRUE(DropperOpen("School/Toilets"));
    EXPECT_FALSE(block.isFull);
    EXPECT_FALSE(Contains(InsideList(), Ref<Customer>(&s)));
    EXPECT_FALSE(Contains(block.students, Ref<Customer>(&s)));
    // The student is destroyed with the 4 s window just opened. Closing cannot depend on a routine
    // of the student, or the dropper would stay open for good. The waits sample it at 3.9 s, still
    // open, and at 4.05 s, closed.
    world.DestroyImmediate(&s.gameObject());  // removed at the exit before the window closes
    Seconds(3.9f);
    EXPECT_TRUE(DropperOpen("School/Toilets"));
    Seconds(0.15f);
    EXPECT_FALSE(DropperOpen("School/Toilets")) << "closed after exactly 4 s";
}

TEST_F(PlacesTest, TwoStudentsSentToOneStallEachUseTheirOwnTurn) {
    TualetController& stall = StallAt(1);
    Customer& first = SitAt(stall);
    Seconds(1);
    // The second student overwrites the stall's student field while the first is mid-use. Each
    // routine has to remember whose use it is: the first ends at 4 s and the second, started at 1
    // s, at 5 s, so the checks fall at 4.1 s and 5.1 s.
    Customer& second = SitAt(stall);
    Seconds(3.1f);
    EXPECT_TRUE(first.leavingSchool) << "the first use sends its own student home";
    EXPECT_FALSE(second.leavingSchool);
    // The first student's end must leave the occupancy alone, because the stall now belongs to the
    // second.
    EXPECT_TRUE(stall.hasStudent) << "the second still sits";
    EXPECT_EQ(stall.student.Get(), &second);
    world.DestroyImmediate(&first.gameObject());
    Seconds(1);
    EXPECT_TRUE(second.leavingSchool);
    EXPECT_FALSE(stall.isTaken);
    EXPECT_FALSE(stall.hasStudent);
    EXPECT_EQ(stall.naxmar, 2);

    // A student destroyed while it sits stops its use; the stall frees itself.
    Customer& third = SitAt(stall);
    Seconds(1);
    world.DestroyImmediate(&third.gameObject());
    Frames(1, kDt);
    EXPECT_FALSE(stall.isTaken);
    EXPECT_FALSE(stall.hasStudent);
    EXPECT_EQ(stall.naxmar, 2);
}

TEST_F(PlacesTest, AStallReservedByAStudentWhoNeverArrivesIsFreedWhenItIsGone) {
    struct Case {
        const char* name;
        bool destroy;  // otherwise sent home on the way
    };
    // Both cases use the same stall, so the second one also depends on the first having freed it.
    for (const Case& c : {Case{"destroyed", true}, Case{"sent home", false}}) {
        TualetController& stall = StallAt(1);
        Customer& s = NewStudent(Room("School/Toilets"));
        s.archeuliTualet = &stall;
        s.goingToTualet = true;
        stall.Reserve(s);
        Seconds(1);
        EXPECT_TRUE(stall.isTaken) << c.name << ": still on its way";
        if (c.destroy) {
            world.DestroyImmediate(&s.gameObject());
        } else {
            // Being sent home is shown by these two flags alone: the student still exists, so the
            // stall has to look at its state and not just at whether it is gone.
            s.goingToTualet = false;
            s.leavingSchool = true;
        }
        Frames(1, kDt);
        EXPECT_FALSE(stall.isTaken) << c.name;
    }
}

TEST_F(PlacesTest, ASeatOrSpotHeldForAStudentWhoIsGoneBeforeItsUseEndsIsFreed) {
    // The meal and the play run on the student, so a student removed on the way or mid-use never ends
    // them: the place must not stay taken, nor the room's next-place index stay raised.
    struct Case {
        const char* name;
        bool cafeteria;
        bool seated;   // removed mid-use, else on its way
        bool destroy;  // otherwise sent home
    };
    // The cases cover seats and spots, on the way and mid-use, destroyed and sent home. They share
    // one scene, so each must leave its place free for the next.
    for (const Case& c : {Case{"seat, removed on the way", true, false, true},
                          Case{"seat, removed mid-meal", true, true, true},
                          Case{"seat, sent home on the way", true, false, false},
                          Case{"spot, removed on the way", false, false, true},
                          Case{"spot, removed mid-play", false, true, true}}) {
        CafeteriaController& seat = At<CafeteriaController>("School/Cafeteria/SeatA");
        PlaygroundController& spot = At<PlaygroundController>("School/Playground/Swing");
        RoomController& room = c.cafeteria ? *seat.ownerRoom : *spot.ownerRoom;
        // A reference to the one index that matters for this case. It starts at 1, so a step back
        // gives 0, while a missed step leaves 1 and a double step gives -1.
        int& index = c.cafeteria ? room.dasadjomIndex : room.satamashoIndex;
        index = 1;
        Customer& s = NewStudent(room);
        if (c.cafeteria) {
            s.archeuliCafeteria = &seat;
            // Claim ties the place to this particular student, which is what lets the place notice
            // on a later frame that its holder has gone.
            seat.Claim(s);
        } else {
            s.archeuliPlayground = &spot;
            spot.Claim(s);
        }
        if (c.seated) {
            if (c.cafeteria) {
                seat.student = &s;
                seat.hasStudent = true;
                s.StartRoutine(seat.StartCafeteriaEating());
            } else {
                spot.student = &s;
                spot.hasStudent = true;
                s.StartRoutine(spot.StartPlaygroundPlaying());
            }
        }
        // One second is far short of the 5 s use, so the place is still rightly held and any
        // release after this comes from the student going.
        Seconds(1);
        EXPECT_TRUE(c.cafeteria ? seat.isTaken : spot.isTaken) << c.name << ": still held";
        if (c.destroy)
            world.DestroyImmediate(&s.gameObject());
        else
            s.leavingSchool = true;
        Frames(1, kDt);
        EXPECT_FALSE(c.cafeteria ? seat.isTaken : spot.isTaken) << c.name;
        EXPECT_FALSE(c.cafeteria ? seat.hasStudent : spot.hasStudent) << c.name;
        EXPECT_EQ(index, 0) << c.name << ": the index steps back as a use's end does";
        Seconds(6);  // let the effects of a cut meal settle before the next case
    }
}

TEST_F(PlacesTest, OneMealLeavesTheTableTidyTwoCloseMealsMakeItMessy) {
    RoomController& cafe = Room("School/Cafeteria");
    CafeteriisMagida& table = At<CafeteriisMagida>("School/Cafeteria/Table");
    CafeteriaController& a = At<CafeteriaController>("School/Cafeteria/SeatA");
    CafeteriaController& b = At<CafeteriaController>("School/Cafeteria/SeatB");
    EXPECT_EQ(a.ownerRoom.Get(), &cafe) << "the parent's room";
    // Raised by hand so the end of the meal has something to step back from.
    cafe.dasadjomIndex = 1;

    Customer& alone = EatAt(a);
    Seconds(1);
    EXPECT_EQ(table.danagvianebuliTefsh, 1);
    while (!alone.leavingSchool) Frames(1, kDt);
    EXPECT_EQ(cafe.dasadjomIndex, 0);
    EXPECT_FALSE(a.isTaken);
    EXPECT_TRUE(cafe.Gasasuftaveblebi.empty()) << "one plate: tidy";
    EXPECT_FALSE(a.needsCleaning);
    // The plate is cleared and the dropper opened together, 1 s after the meal: neither has
    // happened at 0.9 s, both have by 1.1 s. The 3 s window then closes at 4 s, so it is sampled
    // at 3.8 s and 4.1 s.
    Seconds(0.9f);
    EXPECT_EQ(table.danagvianebuliTefsh, 1);
    EXPECT_FALSE(DropperOpen("School/Cafeteria"));
    Seconds(0.2f);
    EXPECT_EQ(table.danagvianebuliTefsh, 0) << "1 s after the meal";
    EXPECT_TRUE(DropperOpen("School/Cafeteria"));
    Seconds(2.7f);
    EXPECT_TRUE(DropperOpen("School/Cafeteria"));
    Seconds(0.3f);
    EXPECT_FALSE(DropperOpen("School/Cafeteria")) << "open for 3 s";

    // Meals half a second apart: each ends with both plates counted.
    Customer& first = EatAt(a);
    Seconds(0.5f);
    Customer& second = EatAt(b);
    Seconds(4.6f);
    EXPECT_TRUE(first.leavingSchool);
    EXPECT_FALSE(second.leavingSchool);
    EXPECT_EQ(Listings(cafe, "School/Cafeteria/Table"), 1);
    EXPECT_TRUE(a.needsCleaning);
    EXPECT_TRUE(Active("School/Cafeteria/Table/Sign"));
    Seconds(0.5f);
    EXPECT_TRUE(second.leavingSchool);
    EXPECT_EQ(Listings(cafe, "School/Cafeteria/Table"), 2);
    EXPECT_TRUE(b.needsCleaning);
}

TEST_F(PlacesTest, AMealsEndRunsOnTheSeatSoAStudentRemovedAtOnceStillResetsThePlatesAndTheWindow) {
    CafeteriisMagida& table = At<CafeteriisMagida>("School/Cafeteria/Table");
    Customer& eater = EatAt(At<CafeteriaController>("School/Cafeteria/SeatA"));
    while (!eater.leavingSchool) Frames(1, kDt);
    // Destroyed on the frame the meal ends, before the plate reset and the dropper window that
    // follow 1 s later. Those steps would be lost if they ran on the student.
    world.DestroyImmediate(&eater.gameObject());
    Seconds(1.1f);
    EXPECT_EQ(table.danagvianebuliTefsh, 0) << "a count left at 1 would make the next single meal messy";
    EXPECT_TRUE(DropperOpen("School/Cafeteria"));
    Seconds(3);
    EXPECT_FALSE(DropperOpen("School/Cafeteria"));
}

TEST_F(PlacesTest, AMessyTableTidiesItselfThirtySecondsLaterAndTakesASecondListingWithIt) {
    RoomController& cafe = Room("School/Cafeteria");
    Dasalagebeli& table = At<Dasalagebeli>("School/Cafeteria/Table");
    CafeteriaController& b = At<CafeteriaController>("School/Cafeteria/SeatB");
    // CleanDown is called directly, with no meal behind it, so the seat's flag is set by hand.
    // SeatB is used because the table names it as its owner, and the tidy has to reach the seat
    // through that link.
    b.needsCleaning = true;
    table.CleanDown();
    Seconds(10);
    // Starts a second 30 s timer beside the first, so the two are due at 30 s and 40 s. It also
    // adds a second entry to both the room's and the cleaner's lists.
    table.CleanDown();  // messy again before anyone tidied it
    EXPECT_EQ(Listings(cafe, "School/Cafeteria/Table"), 2);
    EXPECT_EQ(At<CleanerWoman>("Cleaner").womanGasasuftaveblebi.size(), 2u);
    // Samples either side of the first timer, at 29.9 s and 30.1 s. A timed tidy removes every
    // listing of the table, whereas a tidy at the point takes one.
    Seconds(19.9f);
    EXPECT_EQ(Listings(cafe, "School/Cafeteria/Table"), 2);
    Seconds(0.2f);
    EXPECT_EQ(Listings(cafe, "School/Cafeteria/Table"), 0) << "the first timer tidies and takes both";
    EXPECT_TRUE(At<CleanerWoman>("Cleaner").womanGasasuftaveblebi.empty());
    EXPECT_FALSE(b.needsCleaning) << "its seat is clear again";
    EXPECT_FALSE(Active("School/Cafeteria/Table/Sign"));
    EXPECT_EQ(cafe.dalagebuli, 1);
    // The room updates its dirty flag on its next frame, not within the tidy itself.
    Frames(1, kDt);
    EXPECT_FALSE(cafe.dirtyRoom);
    // The tidy count rises even when the lists are already empty, so it counts tidies performed,
    // not messes removed.
    Seconds(10);
    EXPECT_EQ(cafe.dalagebuli, 2) << "the second timer tidies again, with nothing left to take";
}

TEST_F(PlacesTest, ASlidePutsTheStudentOnTopThenGlidesItDownInOneSecond) {
    PlaygroundController& slide = At<PlaygroundController>("School/Playground/Slide");
    Customer& s = PlayAt(slide);
    // The student made here is given an agent so the test can see it switched off during the slide
    // and back on at the end. Left on, it would compete with the slide for the student's position.
    s.agent = s.gameObject().AddComponent<NavAgent>();
    const Vec3 top = Find("School/Playground/Slide/Top")->transform().position();
    const Vec3 a = Find("School/Playground/Slide/A")->transform().position();
    const Vec3 c = Find("School/Playground/Slide/C")->transform().position();
    Frames(1, kDt);
    EXPECT_NEAR(glm::distance(s.transform().position(), top), 0, 1e-4f);
    // Euler angles read back between 0 and 360, so -40 appears as 320.
    EXPECT_NEAR(s.transform().localEulerAngles().y, 320, 0.01f) << "-40 degrees";
    EXPECT_FALSE(s.agent->enabled()) << "the slide moves the student, not its agent";
    // The student waits on top for 0.5 s. Counting the first frame, the checks fall just before
    // that, at about 0.497 s, and just after, at about 0.537 s.
    Seconds(0.48f);
    EXPECT_NEAR(glm::distance(s.transform().position(), top), 0, 1e-4f);
    Seconds(0.04f);
    EXPECT_LT(glm::distance(s.transform().position(), a), 0.1f) << "0.5 s later at the first point";
    Seconds(0.48f);
    EXPECT_GT(glm::distance(s.transform().position(), c), 0.01f);
    // A and C both have x = 0 while B has x = 1, so an unchanged x halfway down shows that B is
    // skipped.
    EXPECT_NEAR(s.transform().position().x, a.x, 1e-3f) << "a straight line from A to C, not through B";
    Seconds(0.55f);
    EXPECT_NEAR(glm::distance(s.transform().position(), c), 0, 1e-3f) << "at C 1 s after A";
    // This brings the total to about 5.37 s, past the 5 s play time, yet the student is still
    // playing because the 5 s start when it leaves the top at 0.5 s. The end falls at 5.5 s,
    // before the next check at about 5.67 s.
    Seconds(3.8f);  // play counts from the start of the run
    EXPECT_FALSE(s.leavingSchool);
    Seconds(0.3f);
    EXPECT_TRUE(s.leavingSchool);
    EXPECT_TRUE(s.agent->enabled());
    EXPECT_FALSE(slide.isTaken);
    EXPECT_TRUE(slide.needsCleaning) << "every play leaves the toy messy";
}

TEST_F(PlacesTest, AMessySpotLeavesTheUsableListAndATidyPutsItBackAtTheEnd) {
    RoomController& ground = Room("School/Playground");
    PlaygroundController& swing = At<PlaygroundController>("School/Playground/Swing");
    PlaygroundController& slide = At<PlaygroundController>("School/Playground/Slide");
    // Started at 2 because the index drops twice: to 1 when the play ends, then to 0 when the
    // messy spot leaves the list a frame later.
    ground.satamashoIndex = 2;
    Customer& s = PlayAt(swing);
    Frames(1, kDt);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::abs(glm::dot(s.transform().localRotation(), QuatFromEuler(Vec3(0, 225, 0)))), 0.9999f);
    Seconds(5);
    EXPECT_TRUE(s.leavingSchool);
    EXPECT_EQ(ground.satamashoIndex, 1);
    EXPECT_TRUE(swing.needsCleaning);
    // The spot is marked messy but still listed on this frame, so the wait above has to stop where
    // the play ends; one frame more and the spot would be gone.
    EXPECT_TRUE(Contains(ground.playgroundControllers, Ref<PlaygroundController>(&swing)));
    Frames(1, kDt);
    EXPECT_FALSE(Contains(ground.playgroundControllers, Ref<PlaygroundController>(&swing)));
    EXPECT_EQ(ground.satamashoIndex, 0);
    EXPECT_TRUE(swing.chacha);

    // The tidy acts at once: both flags are clear and the spot is listed again without a frame in
    // between.
    At<Dasalagebeli>("School/Playground/SwingToy").CleanUp();
    EXPECT_FALSE(swing.needsCleaning);
    EXPECT_FALSE(swing.chacha);
    ASSERT_EQ(ground.playgroundControllers.size(), 2u);
    EXPECT_EQ(ground.playgroundControllers[0].Get(), &slide);
    // The swing comes back behind the slide, so list order follows the latest return and not the
    // layout of the scene.
    EXPECT_EQ(ground.playgroundControllers[1].Get(), &swing) << "back at the end";
    // Further frames must not add the spot again or take it back out.
    Frames(2, kDt);
    EXPECT_EQ(ground.playgroundControllers.size(), 2u);
}

TEST_F(PlacesTest, AStudentWalkingUpOpensTheDoorWhichSwingsShutAgainButNotWhileSomeoneSits) {
    TualetController& stall = StallAt(1);
    const Transform& door = Find("School/Toilets/Stall1/Door")->transform();
    Animator& animator = *Find("School/Toilets/Stall1/Door")->GetComponent<Animator>();
    GameObject* walker = world.CreateObject("Walker");
    // The tag is what the door looks for. The other object stands 0.1 from the stall's centre,
    // well within its 0.5 radius, but has no tag and leaves the door shut.
    walker->tag = "Student";
    walker->AddComponent<SphereCollider>()->isTrigger = true;
    walker->transform().SetPosition(Vec3(5, 0, 5));
    GameObject* player = world.CreateObject("NotAStudent");
    player->AddComponent<SphereCollider>()->isTrigger = true;
    player->transform().SetPosition(Vec3(0.1f, 0, 0));
    Frames(2, kDt);
    EXPECT_EQ(animator.currentState(), "Shut") << "only students open it";
    walker->transform().SetPosition(stall.transform().position());
    Frames(2, kDt);
    EXPECT_EQ(animator.currentState(), "ToiletOpen");
    // At 0.6 s the door is past 80 of its 100 degrees. After another second the 1.4 s clip has run
    // out and its exit transition has returned the animator to Shut.
    Seconds(0.6f);
    EXPECT_GT(door.localEulerAngles().y, 80) << "swung open";
    Seconds(1);
    EXPECT_EQ(animator.currentState(), "Shut");
    EXPECT_NEAR(door.localEulerAngles().y, 0, 0.01f) << "and shut";

    // The walker is moved out first so that its return would count as a fresh entry. Sitting
    // switches the stall's collider off, and two frames pass before the walker comes back, so a
    // door that stays shut is due to the volume being off.
    walker->transform().SetPosition(Vec3(5, 0, 5));
    SitAt(stall);
    Frames(2, kDt);
    walker->transform().SetPosition(stall.transform().position());
    Frames(2, kDt);
    EXPECT_EQ(animator.currentState(), "Shut") << "the volume is off while a student sits";
}

}  // namespace
