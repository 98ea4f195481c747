// Room walls and entry: the entry and exit latches, carried books flying back to the shelf, the toggle,
// the stand-alone wall lowerer and throwing toilet paper away.
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "platform/tween/tween_manager.h"
#include "player/register_player_types.h"
#include "presentation/register_camera_director_types.h"
#include "rooms/bookshelf.h"
#include "rooms/dasalagebeli.h"
#include "rooms/kedlebis_chamwevi.h"
#include "rooms/register_room_types.h"
#include "rooms/room_controller.h"
#include "students/register_student_types.h"

namespace {

// Checks how a room's walls sink and rise as the player passes the zones at its door, and what
// happens to carried books and toilet paper on the way. The fixture loads one scene in its
// constructor, and tests that loop over cases rebuild it so that no latch, tween or used-up item
// carries over. Calls go directly to the room, with no player movement, and frames are then
// stepped to let the tweens finish. Wall heights and child counts are read from the scene by path,
// so the results do not depend on the components' own records.
constexpr float kLow = 0.1f;      // the rooms' lowered height scale
// 40 frames of 1/60 s are about 0.67 s, more than twice the time the walls need.
constexpr int kSettle = 40;       // frames: a 0.3 s lowering or raising is over
constexpr float kDt = 1 / 60.0f;  // [s]

// A classroom with two walls (each with a poster), its shelf at (-4, 0, 4), a stand-alone pair of walls,
// and a player carrying three books and two toilet-paper rolls.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Managers", "components": [ { "type": "GameManager" }, { "type": "GameController" },
      { "type": "SaveSystemManager" } ] },
  { "name": "Registry", "components": [ { "type": "RoomManager" } ] },
  { "name": "Player", "position": [0, 0, -3], "components": [ { "type": "PlayerController",
      "stacker": "Player/Books", "stackerToiletPapers": "Player/Papers" } ],
    "children": [
      { "name": "Books", "components": [ { "type": "Stacker", "collector": "Player/Books/Holder" } ],
        "children": [ { "name": "Holder", "position": [0, 1, 0], "children": [
          { "name": "BookA" }, { "name": "BookB" }, { "name": "BookC" } ] } ] },
      { "name": "Papers", "components": [ { "type": "Stacker", "collector": "Player/Papers/Holder" } ],
        "children": [ { "name": "Holder", "children": [ { "name": "RollA" }, { "name": "RollB" } ] } ] } ] },
  { "name": "Classroom1", "children": [
      { "name": "Shelf", "position": [-4, 0, 4], "components": [ { "type": "Dasalagebeli" }, { "type": "Bookshelf",
          "isBookShelf": false } ] },
      { "name": "PosterFront" }, { "name": "PosterWest" } ],
    "components": [ { "type": "RoomController", "hasMagidas": true, "canGaredanChawevaKedlis": true,
      "bookshelf": "#self/Shelf", "ramdenzeChaiwios": 0.1, "chawevisDro": 0.3,
      "chasaweviKedlebi": [ "Walls/Front", "Walls/West" ],
      "gasaqrobiObjects": [ "#self/PosterFront", "#self/PosterWest" ] } ] },
  { "name": "Walls", "children": [ { "name": "Front", "scale": [2, 1, 1] }, { "name": "West" },
      { "name": "Hall1" }, { "name": "Hall2" } ] },
  { "name": "Hall", "children": [ { "name": "Lamp" } ], "components": [ { "type": "KedlebisChamwevi",
      "ramdenzeChaiwios": 0.25, "chawevisDro": 0.5, "chasaweviKedlebi": [ "Walls/Hall1", "Walls/Hall2" ],
      "gasaqrobiObjects": [ "#self/Lamp" ] } ] }
] })";

// The scene is loaded and one frame has run before a test body starts, so a test can call the room
// at once. References to scene objects become stale after a call to Fresh and must be fetched
// again.
class RoomWallsTest : public CoreTest {
protected:
    RoomWallsTest() {
        RegisterPlayerTypes();
        RegisterCameraDirectorTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
        Load(kScene);
        Frames(1);
    }
    RoomController& Room() { return *Find("Classroom1")->GetComponent<RoomController>(); }
    Transform& Wall(const char* name) { return Find((std::string("Walls/") + name).c_str())->transform(); }
    // Counts the children of the holder, so a book still in flight and a roll waiting for the end
    // of the frame are both included.
    int Carried(const char* stack) {
        return Find((std::string("Player/") + stack + "/Holder").c_str())->transform().childCount();
    }
    /// Both room walls' height scale once their tweens are over; -1 when the two differ.
    float Height() {
        // Reading the height moves time on by 40 frames. Anything that has to be seen in
        // mid-movement must be checked before this is called.
        Frames(kSettle, kDt);
        const float front = Wall("Front").localScale().y, west = Wall("West").localScale().y;
        // Both walls start at height 1, so they must agree at rest. The -1 matches no expected
        // height, which makes a wall left behind fail the comparison.
        return std::abs(front - west) < 1e-4f ? front : -1;
    }
    /// A new world with the scene loaded and its first frame run.
    void Fresh() {
        Restart();
        log.clear();
        Load(kScene);
        Frames(1);
    }
    // True only when both are visible, so a false result alone does not show that both are hidden.
    bool PostersShown() { return Active("Classroom1/PosterFront") && Active("Classroom1/PosterWest"); }
    // The immediate destroy is what ends the loop: the child count has to fall within the same
    // pass, and a destroy put off to the end of the frame would leave it unchanged.
    void EmptyHands() {
        for (const char* stack : {"Books", "Papers"}) {
            Transform& holder = Find((std::string("Player/") + stack + "/Holder").c_str())->transform();
            while (holder.childCount() > 0) world.DestroyImmediate(&holder.GetChild(0)->gameObject());
        }
    }
};

// What a zone at the door calls: e entered the entry zone, E left it, x entered the exit zone, X left it.
void Step(RoomController& room, char call) {
    switch (call) {
        case 'e':
            room.OnPlayerEnteredHospital();
            break;
        case 'E':
            // The method names can mislead here: this one reports leaving the entry zone, while
            // the one for X reports leaving the exit zone.
            room.TriggerExitOn_Enter();
            break;
        case 'x':
            room.OnPlayerExitedHospital();
            break;
        case 'X':
            room.TriggerExitOn_Exit();
            break;
        // Not a zone at all but the direct toggle, so a case can mix it with the door calls.
        case 't':
            room.KedlebisChaweva();
            break;
    }
}

// Each case is a string of door calls played in order from a fresh scene. In exEX the walls go
// down on e, the exit latch set by x makes E leave them down, and X only releases that latch. In
// xeXE the entry is ignored under the exit latch, and E, coming after X, raises the walls.
TEST_F(RoomWallsTest, TheEntryAndExitLatchesDecideWhenTheWallsLowerAndRise) {
    EmptyHands();
    struct Case {
        const char* name;
        const char* calls;
        float height;
    };
    const Case cases[] = {
        {"nothing happened", "", 1},
        {"into the entry zone", "e", kLow},
        {"into the entry zone and back out", "eE", 1},
        {"walked in: entry zone, exit zone, out of the entry zone, out of the exit zone", "exEX", kLow},
        {"walked in and out again the same way", "exEXxeXE", 1},
        {"in the exit zone the entry zone does not lower", "xe", 1},
        {"leaving the entry zone while the exit latch is set keeps them low", "exE", kLow},
        {"entered twice: lowered once, raised by the first leaving", "eeE", 1},
        // The exit latch cleared the entry latch, so the next entry lowers again after the toggle raised.
        {"the entry latch is cleared under the exit latch", "exEXtte", kLow},
        {"the toggle ignores the latches", "et", kLow},
        {"toggle down over a lowered room, toggle up", "ett", 1},
    };
    for (const Case& c : cases) {
        Fresh();
        // The walls settle after each call, so a case tests the latches and not two tweens running
        // into each other.
        for (const char* call = c.calls; *call; ++call) {
            Step(Room(), *call);
            Frames(kSettle, kDt);
        }
        EXPECT_NEAR(Height(), c.height, 1e-4f) << c.name;
        // The posters hang on the walls and must be hidden exactly while these are down. The exact
        // comparison with 1 holds because the height comes straight from the table.
        EXPECT_EQ(PostersShown(), c.height == 1) << c.name;
        // The front wall is 2 wide in the scene, so a tween that set all three axes to one value
        // would show here.
        EXPECT_FLOAT_EQ(Wall("Front").localScale().x, 2) << c.name << ": only the height changes";
    }
}

TEST_F(RoomWallsTest, EnteringWithThreeBooksFliesThemBackToTheShelfAndLowersTheWalls) {
    const Vec3 shelf = Find("Classroom1/Shelf")->transform().position();
    std::vector<Transform*> books;
    for (const char* b : {"BookA", "BookB", "BookC"})
        books.push_back(&Find((std::string("Player/Books/Holder/") + b).c_str())->transform());
    // Measured before the call, as the reference for seeing the first book come nearer while it
    // flies.
    const float startDistance = glm::length(books[0]->position() - shelf);
    const int moneyBefore = GameManager::instance->resourcesManager.moneyCount;

    Room().OnPlayerEnteredHospital();
    // One line per book, numbered from 0. The number after the colon stays at 3 because the books
    // remain on the holder until they land.
    EXPECT_EQ(Count(LogLevel::Info, "0childcount : 3"), 1);
    EXPECT_EQ(Count(LogLevel::Info, "1childcount : 3"), 1);
    EXPECT_EQ(Count(LogLevel::Info, "2childcount : 3"), 1);
    Frames(6, kDt);  // 0.1 s: half way, still on the player's stack
    EXPECT_EQ(Carried("Books"), 3);
    for (Transform* b : books) {
        EXPECT_EQ(b->parent(), &Find("Player/Books/Holder")->transform());
        EXPECT_LT(glm::length(b->position() - shelf), startDistance);
    }
    // With the 6 frames before, this is 13 frames or about 0.217 s, just past the 0.2 s flight.
    Frames(7, kDt);  // past 0.2 s: landed and gone
    EXPECT_EQ(Carried("Books"), 0);
    // Books going back to the shelf must not change the player's money.
    EXPECT_EQ(GameManager::instance->resourcesManager.moneyCount, moneyBefore);
    EXPECT_NEAR(Height(), kLow, 1e-4f);
    EXPECT_FALSE(PostersShown());
    EXPECT_EQ(Carried("Papers"), 2) << "entering leaves toilet paper alone";
}

// Returning books and lowering the walls are separate: the first happens on each entry with books
// in hand, the second is held back by the entry latch.
TEST_F(RoomWallsTest, EnteringTwiceReturnsNewBooksAgainWithoutLoweringAgain) {
    Room().OnPlayerEnteredHospital();
    Frames(20, kDt);
    ASSERT_EQ(Carried("Books"), 0);
    // Lets the first lowering finish, so that a tween found on the wall later could only come from
    // the second entry.
    Frames(kSettle, kDt);
    world.CreateObject("BookD")->transform().SetParent(&Find("Player/Books/Holder")->transform());
    Room().OnPlayerEnteredHospital();
    // The count of 1 shows that only the new book is handled and the three returned ones are gone.
    EXPECT_EQ(Count(LogLevel::Info, "0childcount : 1"), 1);
    EXPECT_FALSE(Tweens(world).IsTweening(&Wall("West"))) << "no second lowering";
    Frames(20, kDt);
    EXPECT_EQ(Carried("Books"), 0);
}

// Each pass switches off one of the two conditions and leaves the other on, so both are shown to
// be needed for the return. The missing log lines confirm that not a single book was started.
TEST_F(RoomWallsTest, BooksStayWhenTheRoomIsNoClassroomOrDoesNotReturnThem) {
    for (const bool classroom : {false, true}) {
        Fresh();
        Room().hasMagidas = classroom;
        Room().canGaredanChawevaKedlis = !classroom;
        Room().OnPlayerEnteredHospital();
        Frames(20, kDt);
        EXPECT_EQ(Carried("Books"), 3) << classroom;
        EXPECT_EQ(capture.Count(LogLevel::Info, "childcount"), 0) << classroom;
        EXPECT_NEAR(Height(), kLow, 1e-4f) << classroom << ": the walls lower all the same";
    }
}

// These walls have their own depth and time, 0.25 and 0.5 s against the room's 0.1 and 0.3 s, so
// the shared settling constant is not used for the half-way check.
TEST_F(RoomWallsTest, TheStandAloneWallsLowerAndRiseWithTheirLamp) {
    KedlebisChamwevi& hall = *Find("Hall")->GetComponent<KedlebisChamwevi>();
    hall.KedlebisChaweva();
    Frames(20, kDt);  // 0.33 s of 0.5 s: still on the way down
    EXPECT_GT(Wall("Hall1").localScale().y, 0.25f);
    EXPECT_FALSE(Active("Hall/Lamp"));
    // The two steps together are 40 frames, about 0.67 s, which is past the 0.5 s.
    Frames(20, kDt);
    EXPECT_FLOAT_EQ(Wall("Hall1").localScale().y, 0.25f);
    EXPECT_FLOAT_EQ(Wall("Hall2").localScale().y, 0.25f);
    hall.KedlebisAweva();
    Frames(40, kDt);
    EXPECT_FLOAT_EQ(Wall("Hall1").localScale().y, 1);
    EXPECT_TRUE(Active("Hall/Lamp"));
    EXPECT_NEAR(Height(), 1, 1e-4f) << "the room's walls are untouched";
}

// Walls and posters are paired by index, and the lists may differ in length. With two walls and
// one poster both walls go down, and the second poster, no longer in the list, stays visible.
TEST_F(RoomWallsTest, AShortOrEmptyWallListNeverReachesPastItsEnd) {
    Room().gasaqrobiObjects.resize(1);  // a poster for the first wall only
    Room().KedlebisChaweva();
    EXPECT_FALSE(Active("Classroom1/PosterFront"));
    EXPECT_TRUE(Active("Classroom1/PosterWest"));
    EXPECT_NEAR(Height(), kLow, 1e-4f);
    Room().chasaweviKedlebi.clear();
    // The second toggle would normally raise the walls. With the list empty they stay at 0.1,
    // which can still be read because the heights come from the scene objects and not from the
    // list.
    Room().KedlebisChaweva();
    EXPECT_NEAR(Height(), kLow, 1e-4f) << "no walls: nothing rises";
}

// Three components offer the same discard, two of them on the shelf object. Each case is a lambda
// without captures, so it fits a plain function pointer and is given the world as an argument.
TEST_F(RoomWallsTest, EveryThrowAwayPointDiscardsAllTheToiletPaperAndOnlyThat) {
    struct Case {
        const char* name;
        void (*discard)(World&);
    };
    const Case cases[] = {
        {"room",
         [](World& w) {
             w.Find("Classroom1")->GetComponent<RoomController>()->CheckIfPlayerHasToiletPaperInHand();
         }},
        {"bookshelf",
         [](World& w) {
             w.Find("Classroom1/Shelf")->GetComponent<Bookshelf>()->CheckIfPlayerHasToiletPaperInHand();
         }},
        {"messy thing",
         [](World& w) {
             w.Find("Classroom1/Shelf")->GetComponent<Dasalagebeli>()->CheckIfPlayerHasToiletPaperInHand();
         }},
    };
    for (const Case& c : cases) {
        Fresh();
        // Taken after the scene is loaded, so only warnings from the two discards would change the
        // count.
        const int warnings = CountLevel(LogLevel::Warning);
        c.discard(world);
        EXPECT_EQ(Carried("Papers"), 2) << c.name << ": destroyed at the end of the frame";
        Frames(1);
        EXPECT_EQ(Carried("Papers"), 0) << c.name;
        EXPECT_EQ(Carried("Books"), 3) << c.name;
        // Calling it with no paper left must neither warn nor fall back on the books.
        c.discard(world);  // nothing left: nothing happens
        Frames(1);
        EXPECT_EQ(Carried("Books"), 3) << c.name;
        EXPECT_EQ(CountLevel(LogLevel::Warning), warnings) << c.name;
    }
}

}  // namespace
