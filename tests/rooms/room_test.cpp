// Rooms: the first opening, the per-frame full and dirty rules, a lesson from four books and four
// seated students to messy desks, and the desk tidy.
#include <map>
#include <string>

#include "../core/core_fixture.h"
#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"
#include "platform/save/current_save_store.h"
#include "player/register_player_types.h"
#include "presentation/register_camera_director_types.h"
#include "presentation/virtual_camera_controller.h"
#include "rooms/cleaner_woman.h"
#include "rooms/dasalagebeli.h"
#include "rooms/magida_controller.h"
#include "rooms/register_room_types.h"
#include "rooms/room_controller.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/register_student_types.h"
#include "students/room_manager.h"

namespace {

// Drives one classroom through opening, lessons, mess and tidying in a small scene assembled as
// JSON text, then checks the room, its registry, the cameras and the saved values. The text
// builders feed the fixture, which loads the scene, puts students and books in place by writing
// straight into the components, and steps frames so the room's own update reacts. State set by
// hand therefore shows its effect only after a frame has run. The save store outlives a restart of
// the world, so tests that loop over cases wipe it between them, and one test wraps it to cut an
// opening short.
std::string Desk(int i) {
    const std::string n = "Desk" + std::to_string(i);
    return R"({ "name": ")" + n + R"(", "children": [
        { "name": "Tidy" }, { "name": "Messy", "scale": [0, 0, 0] }, { "name": "Book", "active": false },
        { "name": "Icon" } ],
      "components": [ { "type": "MagidaController", "ownerRoom": "School/Classroom1",
        "dalagebuli": "#self/Tidy", "dasalagebeli": "#self/Messy", "bookObj": "#self/Book",
        "needBookIcon": "#self/Icon" } ] })";
}

// Builds a cleanable thing that starts clean: the messy look is scaled to zero, and the sign and
// the trigger point are inactive. Its links are relative to the object itself, so the same text
// serves both the board and the shelf.
std::string Messy(const char* name) {
    return std::string(R"({ "name": ")") + name + R"(", "children": [ { "name": "Tidy" },
        { "name": "Messy", "scale": [0, 0, 0] }, { "name": "Sign", "active": false },
        { "name": "Point", "active": false, "components": [ { "type": "TriggerPoint" } ] } ],
      "components": [ { "type": "Dasalagebeli", "dalagebuli": "#self/Tidy", "dasalagebeli": "#self/Messy",
        "cleanImage": "#self/Sign", "trigger": "#self/Point" } ] })";
}

// One classroom (active when `open`), its registry and entrance, the cameras and a tutorial at `step`.
std::string Scene(bool open, int step) {
    // The step goes in twice, as the marker's index and as the controller's active index, and the
    // two must agree. The player camera starts at priority 1 and the room camera at 0, and the
    // zero blend time makes a camera change a cut, so a test can name the live camera a frame or
    // two later.
    return R"({ "objects": [
  { "name": "Managers", "components": [ { "type": "GameManager" }, { "type": "GameController" },
      { "type": "SaveSystemManager" } ] },
  { "name": "Tutorial", "children": [ { "name": "Marker", "components": [ { "type": "TutorialPoint",
      "tutorialPointIndex": )" +
           std::to_string(step) + R"( } ] } ],
    "components": [ { "type": "TutorialController", "tutrialEnabled": true, "startTutorialAtStart": true,
      "activeTutorialIndex": )" +
           std::to_string(step) + R"( } ] },
  { "name": "Registry", "components": [ { "type": "RoomManager", "mimgebiArea": "Entrance",
      "maximumRamdeniStudentSheidzlebaShignit": 8 } ] },
  { "name": "Entrance", "children": [ { "name": "Text", "components": [ { "type": "UiText" } ] } ],
    "components": [ { "type": "OrderArea", "capacityText": "#self/Text" } ] },
  { "name": "Cams", "children": [
      { "name": "PlayerCam", "components": [ { "type": "VirtualCamera", "priority": 1 } ] },
      { "name": "RoomCam", "components": [ { "type": "VirtualCamera", "priority": 0 } ] } ] },
  { "name": "MainCamera", "components": [ { "type": "Camera" }, { "type": "LiveCameraSelector", "blendTime": 0 } ] },
  { "name": "Director", "components": [ { "type": "VirtualCameraController",
      "mainCameraHelpersList": [ { "virtualCam": "Cams/PlayerCam" } ] } ] },
  { "name": "Cleaner", "components": [ { "type": "CleanerWoman" } ] },
  { "name": "Player", "components": [ { "type": "PlayerController", "stacker": "Player/Books" } ],
    "children": [ { "name": "Books", "components": [ { "type": "Stacker", "collector": "Player/Books/Holder" } ],
      "children": [ { "name": "Holder", "children": [ { "name": "BookA" }, { "name": "BookB" } ] } ] } ] },
  { "name": "School", "children": [
    { "name": "Classroom1", "active": )" +
           (open ? "true" : "false") + R"(, "children": [ )" + Desk(1) + "," + Desk(2) + "," + Desk(3) + "," +
           Desk(4) + "," + Messy("Board") + "," + Messy("Shelf") + R"(,
        { "name": "Writing", "components": [ { "type": "UiImage" } ] },
        { "name": "TidyPoint", "active": false, "components": [ { "type": "TriggerPoint" } ] },
        { "name": "Dropper" }, { "name": "Sign", "active": false },
        { "name": "Teacher" }, { "name": "P1", "position": [2, 0, 0] }, { "name": "P2", "position": [4, 0, 0] } ],
      "components": [ { "type": "RoomController", "hasMagidas": true, "ramdenStudentsItevs": 4, "roomPrice": 5,
        "lessonLearningTime": 2, "roomCam": "Cams/RoomCam", "roomCleaner": "Cleaner",
        "magidaControllers": [ "#self/Desk1", "#self/Desk2", "#self/Desk3", "#self/Desk4" ],
        "dafa": "#self/Board", "bookshelf": "#self/Shelf", "dafisNaweri": "#self/Writing",
        "magidebisDasalagebeliTrigger": "#self/TidyPoint", "fulisDamyreli": "#self/Dropper",
        "needsCleaning": "#self/Sign", "teacher": "#self/Teacher",
        "teacherMovePoints": [ "#self/P1", "#self/P2" ] } ] } ] }
] })";
}

// A store on which only the first `lands` writes land, a group's commit counting as one: what a
// killed game leaves in its save file.
class DyingSaveStore final : public SaveStore {
public:
    // Keeps a reference to the real store, which must outlive this wrapper. With lands = 2 the
    // first two writes reach it and later ones vanish without an error.
    DyingSaveStore(SaveStore& landed, int lands) : landed_(landed), lands_(lands) {}

    // Looks at the open group's values first, so code that reads back an integer it has just
    // written inside a group sees the new value although nothing has landed yet.
    int32_t GetInt(std::string_view key, int32_t fallback) const override {
        const auto it = pending_.find(std::string(key));
        return it != pending_.end() ? it->second : landed_.GetInt(key, fallback);
    }
    // Needs no look at the pending values, because a group holds back integers only.
    float GetFloat(std::string_view key, float fallback) const override {
        return landed_.GetFloat(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return landed_.GetString(key, fallback);
    }
    // A pending key is reported as an integer because nothing else is ever put into the pending
    // map.
    SaveKind KindOf(std::string_view key) const override {
        return pending_.count(std::string(key)) ? SaveKind::Int : landed_.KindOf(key);
    }
    // Inside a group the value is only remembered and costs nothing from the budget; outside one,
    // each call uses up one landing. Setting the same key twice in a group keeps the last value.
    void SetInt(std::string_view key, int32_t value) override {
        if (grouped_)
            pending_[std::string(key)] = value;
        else if (Land())
            landed_.SetInt(key, value);
    }
    // Goes straight to the budget even while a group is open, so a float is neither held back nor
    // undone by a rollback. Strings and deletions behave the same way.
    void SetFloat(std::string_view key, float value) override {
        if (Land()) landed_.SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        if (Land()) landed_.SetString(key, value);
    }
    void DeleteKey(std::string_view key) override {
        if (Land()) landed_.DeleteKey(key);
    }
    void DeleteAll() override {
        if (Land()) landed_.DeleteAll();
    }

private:
    // A group begun inside another one reports that it joined, and the values already pending stay
    // as they are.
    GroupStart BeginGroup() override {
        if (grouped_) return GroupStart::Joined;
        grouped_ = true;
        return GroupStart::Opened;
    }
    // Closes the group and spends a single landing on all of it. Three pending integers with one
    // landing left all reach the real store; with none left, not one of them does.
    bool CommitGroup() override {
        grouped_ = false;
        if (Land())
            for (const auto& [key, value] : pending_) landed_.SetInt(key, value);
        // Emptied whether or not the group landed, so reads after the commit show what the real
        // store holds.
        pending_.clear();
        // Reports success even when the writes were dropped, so the calling code runs on as it
        // would have up to the kill.
        return true;
    }
    // Forgets the pending integers without touching the budget, since nothing was written.
    void RollbackGroup() override {
        grouped_ = false;
        pending_.clear();
    }
    // Spends one landing per call. Starting from 1, the first call compares 1 and returns true,
    // the next compares 0 and returns false, and the count then goes on below zero, so nothing
    // lands again.
    bool Land() { return lands_-- > 0; }

    SaveStore& landed_;
    // Writes that may still land; zero or less means the game counts as killed.
    int lands_;
    bool grouped_ = false;
    // Integers set since the group was opened, kept by key until the commit or the rollback.
    std::map<std::string, int32_t> pending_;
};

// Registers the component types before any scene is loaded, because the scene text names them by
// type. The accessors look objects up by path on each call, so they stay valid after a restart,
// whereas a reference kept from an earlier world would not.
class RoomTest : public CoreTest {
protected:
    RoomTest() {
        RegisterPlayerTypes();
        RegisterCameraDirectorTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
    }
    // The default step 12 stands for a finished tutorial, so tests about other things are not held
    // back by it.
    void Start(bool open = true, int step = 12) {
        Load(Scene(open, step));
        // The scene text leaves this object bare, so the component is added here, before the first
        // frame. A test that calls Load itself has no dropper component.
        Find("School/Classroom1/Dropper")->AddComponent<FulisDamyreli>();
        Frames(1);
    }
    RoomController& Room() { return *Find("School/Classroom1")->GetComponent<RoomController>(); }
    MagidaController& DeskAt(int i) {
        return *Find(("School/Classroom1/Desk" + std::to_string(i)).c_str())
                    ->GetComponent<MagidaController>();
    }
    RoomManager& Registry() { return *RoomManager::instance; }
    /// A student assigned to desk `i` and, when `seated`, sitting there.
    Customer* Seat(int i, bool seated) {
        Customer* s = world.CreateObject("Student" + std::to_string(i))->AddComponent<Customer>();
        MagidaController& desk = DeskAt(i);
        // The desk is taken as soon as a student is assigned, while hasStudent waits until that
        // student sits. Keeping the two apart is what lets a test describe a student who is still
        // walking.
        desk.isTaken = true;
        desk.hasStudent = seated;
        if (seated) desk.student = s;
        Room().students.emplace_back(s);
        // The student also goes on the entrance's list of those inside, as the room's list alone
        // would leave the school's count out of step.
        Find("Entrance")->GetComponent<OrderArea>()->shignitMyofiStudentebi.emplace_back(s);
        return s;
    }
    // Puts the desks in the state a delivered book leaves behind, without the flight: the need is
    // cleared, the icon is off and the room's count is one higher. It adds to the count, so
    // calling it twice would count the same desks again.
    void GiveBooks(int n) {
        for (int i = 1; i <= n; ++i) {
            DeskAt(i).needBook = false;
            DeskAt(i).needBookIcon->SetActive(false);
            ++Room().wignianiMagida;
        }
    }
    // The lists hold Ref handles, so the room is wrapped in one to be compared by identity.
    bool Listed(const std::vector<Ref<RoomController>>& list) {
        return Contains(list, Ref<RoomController>(&Room()));
    }
};

// Starts with the room inactive, because switching it on is what triggers the opening. The
// capacity goes from the scene's 8 to 12, as the room brings 4 students, and the saved room count
// goes from 2 to 3.
TEST_F(RoomTest, TheFirstOpeningCountsRaisesTheCapacityAndLooksThroughTheRoomCamera) {
    store.SetInt("roomCount", 2);
    Start(false);
    Find("Entrance")
        ->GetComponent<OrderArea>()
        ->shignitMyofiStudentebi.emplace_back(world.CreateObject("Inside1")->AddComponent<Customer>());
    Find("Entrance")
        ->GetComponent<OrderArea>()
        ->shignitMyofiStudentebi.emplace_back(world.CreateObject("Inside2")->AddComponent<Customer>());
    Find("School/Classroom1")->SetActive(true);
    EXPECT_EQ(Text("Entrance/Text"), "2/8");  // refreshed before the capacity grows
    EXPECT_EQ(Registry().maximumRamdeniStudentSheidzlebaShignit, 12);
    EXPECT_EQ(store.GetInt("RamdeniStudentiShignit", -1), 12);
    EXPECT_EQ(store.GetInt("roomCount", -1), 3);
    EXPECT_EQ(store.GetInt("Classroom1", -1), 1);
    EXPECT_EQ(GameController::instance->lastRoomOpened.Get(), Find("School/Classroom1"));
    LiveCameraSelector* live = Find("MainCamera")->GetComponent<LiveCameraSelector>();
    Frames(2);
    EXPECT_EQ(live->liveCamera(), Find("Cams/RoomCam")->GetComponent<VirtualCamera>());
    // At 60 frames a second 110 frames are about 1.83 s, just past the time the room camera holds
    // the view.
    Frames(110);  // 1.8 s later
    EXPECT_EQ(live->liveCamera(), Find("Cams/PlayerCam")->GetComponent<VirtualCamera>());
    Frames(1);
    EXPECT_TRUE(Listed(Registry().classroomControllers));
}

// Here the saved capacity is 4 while the scene says 8, so the right result is 4 + 4 = 8. Counting
// on from the scene's value would give 12, and an unloaded room count would give 1 instead of 3.
TEST_F(RoomTest, ARoomOpeningBeforeTheFirstFrameCountsOnFromTheSavedValues) {
    store.SetInt("roomCount", 2);
    store.SetInt("RamdeniStudentiShignit", 4);
    Load(Scene(false, 12));
    Find("School/Classroom1")->SetActive(true);  // as a paid site restoring it would, before any tick
    Frames(1);
    EXPECT_EQ(store.GetInt("roomCount", -1), 3);
    EXPECT_EQ(store.GetInt("RamdeniStudentiShignit", -1), 8);
    EXPECT_EQ(GameController::instance->roomCount, 3);
    EXPECT_EQ(Registry().maximumRamdeniStudentSheidzlebaShignit, 8);
}

// The saved mark under the room's name is what tells a restored room from a new one. With it set,
// the capacity stays at the saved 4, the count stays at 1 and the room camera keeps its low
// priority.
TEST_F(RoomTest, ARoomOpenedInAnEarlierRunOpensSilently) {
    store.SetInt("Classroom1", 1);
    store.SetInt("roomCount", 1);
    store.SetInt("RamdeniStudentiShignit", 4);
    Start(true);
    EXPECT_EQ(Registry().maximumRamdeniStudentSheidzlebaShignit, 4);
    EXPECT_EQ(store.GetInt("roomCount", -1), 1);
    EXPECT_EQ(GameController::instance->roomCount, 1);
    EXPECT_EQ(Find("Cams/RoomCam")->GetComponent<VirtualCamera>()->priority, 0);
}

// Varies one condition at a time around the last case, the only one that starts a lesson. The room
// is full in all three, since fullness goes by assigned students and not by who is seated.
TEST_F(RoomTest, ALessonNeedsFourBooksAndTheFourthDesksStudentSeated) {
    struct Case {
        const char* name;
        int books;
        bool fourthSeated;
        bool lesson;
    };
    const Case cases[] = {
        {"three books", 3, true, false},
        {"four books, the fourth student still walking", 4, false, false},
        {"four books and the fourth student seated", 4, true, true},
    };
    for (const Case& c : cases) {
        Restart();
        // The previous case's opening was saved, so without the wipe this room would count as
        // already opened.
        store.DeleteAll();
        Start();
        for (int i = 1; i <= 4; ++i) Seat(i, i < 4 || c.fourthSeated);
        GiveBooks(c.books);
        Frames(1);
        EXPECT_EQ(Room().startSwavling, c.lesson) << c.name;
        EXPECT_TRUE(Room().isFull) << c.name << ": four students fill a classroom";
        EXPECT_TRUE(Listed(Registry().savseClassroomControllers)) << c.name;
        EXPECT_FALSE(Listed(Registry().classroomControllers)) << c.name;
    }
}

TEST_F(RoomTest, ALessonLeavesTheRoomMessyOpensTheDropperAndTheDeskTidyCleansIt) {
    Start();
    for (int i = 1; i <= 4; ++i) Seat(i, true);
    GiveBooks(4);
    Frames(1);
    ASSERT_TRUE(Room().startSwavling);
    // 120 frames make up the 2 s lesson; the extra one carries the timer past its end.
    Frames(121);  // the 2 s lesson
    EXPECT_EQ(Room().wignianiMagida, 0);
    EXPECT_FALSE(Room().startSwavling);
    EXPECT_TRUE(Room().dirtyRoom);
    EXPECT_TRUE(Active("School/Classroom1/Sign"));
    EXPECT_TRUE(Active("School/Classroom1/TidyPoint"));
    EXPECT_TRUE(Find("School/Classroom1/Dropper")->GetComponent<FulisDamyreli>()->canDrop);
    EXPECT_TRUE(Listed(Registry().classroomControllers)) << "a dirty room is back in the list";
    EXPECT_EQ(Room().Gasasuftaveblebi.size(), 6u);  // four desks, the board and the shelf
    EXPECT_TRUE(Room().students.empty());
    // The cleaner's list is shorter than the room's six entries, so the two sizes must not be
    // expected to match.
    EXPECT_EQ(Find("Cleaner")->GetComponent<CleanerWoman>()->womanGasasuftaveblebi.size(), 3u);
    Frames(60);  // the students have chosen where to go next and left their desks
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(DeskAt(i).needBook) << i;
        EXPECT_FALSE(DeskAt(i).isTaken) << i;
        EXPECT_FALSE(Active(("School/Classroom1/Desk" + std::to_string(i) + "/Icon").c_str()))
            << i << ": the need-book sign waits for the tidy";
    }
    // With the 60 frames above this makes 260 frames, about 4.3 s after the lesson, which is past
    // the dropper's 4 s.
    Frames(200);
    EXPECT_FALSE(Find("School/Classroom1/Dropper")->GetComponent<FulisDamyreli>()->canDrop) << "open for 4 s";

    // Tidying the desks is one call for all four, while the board and the shelf are cleaned
    // separately. The room stays dirty until all of them are done, and the next frame then clears
    // the flag, the sign and the tidy point.
    Room().DaalageMagidebi();
    Find("School/Classroom1/Board")->GetComponent<Dasalagebeli>()->CleanUp();
    Find("School/Classroom1/Shelf")->GetComponent<Dasalagebeli>()->CleanUp();
    Frames(1);
    EXPECT_FALSE(Room().dirtyRoom);
    EXPECT_FALSE(Active("School/Classroom1/Sign"));
    EXPECT_FALSE(Active("School/Classroom1/TidyPoint"));
    EXPECT_FALSE(Room().isFull);
    // One for the desks together, one for the board and one for the shelf.
    EXPECT_EQ(Room().dalagebuli, 3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(Active(("School/Classroom1/Desk" + std::to_string(i) + "/Icon").c_str())) << i;
    EXPECT_TRUE(Find("Cleaner")->GetComponent<CleanerWoman>()->womanGasasuftaveblebi.empty());
}

// A refused book must change nothing: the desk still needs one, its icon stays on and the player
// keeps both books. Steps 2 and 3 sit on either side of the limit.
TEST_F(RoomTest, ADeskTakesTheTopBookOnlyInATidyRoomFromTheDeskStepOn) {
    struct Case {
        const char* name;
        int step;
        bool dirty;
        bool taken;
    };
    const Case cases[] = {
        {"tidy room, tutorial over", 12, false, true},
        {"tidy room at the desk step", 3, false, true},
        {"before the desk step", 2, false, false},
        {"dirty room", 12, true, false},
    };
    for (const Case& c : cases) {
        Restart();
        store.DeleteAll();
        Start(true, c.step);
        if (c.dirty) {
            // One thing left to clean is enough; the frame that follows lets the room's update
            // turn the list into the dirty flag.
            Room().Gasasuftaveblebi.emplace_back(Find("School/Classroom1/Board"));
            Frames(1);
        }
        DeskAt(2).ReceiveBook();
        Frames(60);  // the 0.8 s flight
        EXPECT_EQ(Room().wignianiMagida, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(DeskAt(2).needBook, !c.taken) << c.name;
        EXPECT_EQ(Active("School/Classroom1/Desk2/Book"), c.taken) << c.name;
        EXPECT_EQ(Active("School/Classroom1/Desk2/Icon"), !c.taken) << c.name;
        EXPECT_EQ(Find("Player/Books/Holder")->transform().childCount(), c.taken ? 1 : 2) << c.name;
        // BookB is the last child of the holder and so the top of the stack. Checking it by name
        // proves that the right book left, which the child count alone would not.
        EXPECT_EQ(Find("Player/Books/Holder/BookB") == nullptr, c.taken) << c.name << ": the top book went";
        EXPECT_EQ(Find("BookB"), nullptr) << c.name << ": a thrown book is gone once it lands";
    }
}

// The count of three is set by hand and is not changed by the test afterwards, so the five further
// frames show that the step does not advance a second time.
TEST_F(RoomTest, ThreeTidiesAtTheDeskStepCompleteItOnce) {
    Start(true, 8);
    Room().dalagebuli = 3;
    Frames(1);
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 9);
    Frames(5);
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 9);
}

// Three students are seated, the last is destroyed and a new one is added, so the list has four
// entries with one of them dead. The update must drop the dead entry before it counts, leaving 3.
TEST_F(RoomTest, AStudentDestroyedAtTheExitNoLongerFillsTheRoom) {
    Start();
    Customer* gone = nullptr;
    for (int i = 1; i <= 3; ++i) gone = Seat(i, true);
    // Destroyed at once, so the entry is already dead when the next frame runs. The pointer must
    // not be used after this.
    world.DestroyImmediate(&gone->gameObject());
    Room().students.emplace_back(world.CreateObject("Late")->AddComponent<Customer>());
    Frames(1);
    EXPECT_EQ(Room().students.size(), 3u);
    EXPECT_FALSE(Room().isFull) << "three live students and a dead entry are not four";
}

// Killed after any number of the opening's writes had landed, the next start counts the room once and
// keeps its places.
TEST_F(RoomTest, AKillDuringTheFirstOpeningNeitherCountsTheRoomTwiceNorLosesItsPlaces) {
    // Zero covers a kill before anything was saved; the higher values let the opening get further
    // before its writes stop landing.
    for (int lands = 0; lands <= 3; ++lands) {
        SCOPED_TRACE("writes landed before the kill: " + std::to_string(lands));
        store.DeleteAll();
        store.SetInt("roomCount", 2);
        Start(false);
        {
            // Declared before the scope that points to it, so it is destroyed after that scope has
            // ended and the real store is current again.
            DyingSaveStore dying(store, lands);
            CurrentSaveStore::Scope killedDuringTheOpening(&dying);
            Find("School/Classroom1")->SetActive(true);
        }
        Restart();
        // The second start reads whatever the cut-off opening left. With nothing landed the room
        // opens as new, 2 to 3 and 8 to 12; with everything landed it must leave 3 and 12 alone.
        // Both paths have to end in the same three values.
        Start(false);
        Find("School/Classroom1")->SetActive(true);
        EXPECT_EQ(store.GetInt("roomCount", -1), 3);
        EXPECT_EQ(store.GetInt("Classroom1", -1), 1);
        EXPECT_EQ(store.GetInt("RamdeniStudentiShignit", -1), 12);
        Restart();
    }
}

}  // namespace
