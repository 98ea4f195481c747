// Hired cleaners on a real navigation mesh: the queue a lesson's end leaves and the order it is worked
// off, two rooms sharing one cleaner, a waiting time shorter than a point's fill, resting, the player's
// look reset by a cleaner's tidy, a cleaner hired after its queue filled (also from a saved level), and
// no allocation while a cleaner works.
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "core/school_scene.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"
#include "player/register_player_types.h"
#include "player/trigger_point.h"
#include "rooms/cleaner_woman.h"
#include "rooms/dasalagebeli.h"
#include "rooms/magida_controller.h"
#include "rooms/register_room_types.h"
#include "rooms/room_controller.h"
#include "students/customer.h"
#include "students/order_area.h"
#include "students/register_student_types.h"
#include "students/room_manager.h"
#include "support/alloc_counter.h"

namespace {

// Most tests here assemble a scene as JSON text, load it into a fresh world and step frames until
// the cleaner has worked off its queue. A mess is recorded twice: the room's Gasasuftaveblebi
// lists the messy object, while the cleaner's womanGasasuftaveblebi lists the trigger point to
// stand on. A point links the two through its actions, which call back into the messy object or
// the room when someone steps on, completes or abandons the fill. Saved values must be in the
// store before the scene starts, because upgrades and waiting times are read then. The last test
// checks the same flow in the full game scene.
constexpr float kDt = 1 / 60.0f;

// The cleaner's animator, as in the game scene: a trigger stays set while the animator is in the state
// it leads to, so each way out consumes whichever of the two is still set.
constexpr const char* kCleanerAnimator = R"({ "name": "Cleaner", "defaultState": "Idle",
  "params": [ { "name": "Walking", "kind": "Bool" }, { "name": "GoBroom", "kind": "Trigger" },
              { "name": "GoIdle", "kind": "Trigger" } ],
  "states": [ { "name": "Idle", "pose": "Idle", "length": 2 }, { "name": "Walk", "pose": "Walk", "length": 0.6 },
              { "name": "Sweep", "pose": "Sweep", "length": 1.2 } ],
  "transitions": [
    { "to": "Walk", "duration": 0.1, "conditions": [ { "param": "Walking", "mode": "True" },
        { "param": "GoIdle", "mode": "Trigger" }, { "param": "GoBroom", "mode": "Trigger" } ] },
    { "to": "Walk", "duration": 0.1, "conditions": [ { "param": "Walking", "mode": "True" }, { "param": "GoIdle", "mode": "Trigger" } ] },
    { "to": "Walk", "duration": 0.1, "conditions": [ { "param": "Walking", "mode": "True" }, { "param": "GoBroom", "mode": "Trigger" } ] },
    { "to": "Walk", "duration": 0.1, "conditions": [ { "param": "Walking", "mode": "True" } ] },
    { "to": "Sweep", "duration": 0.1, "conditions": [ { "param": "GoBroom", "mode": "Trigger" },
        { "param": "GoIdle", "mode": "Trigger" }, { "param": "Walking", "mode": "False" } ] },
    { "to": "Idle", "duration": 0.15, "conditions": [ { "param": "GoIdle", "mode": "Trigger" },
        { "param": "GoBroom", "mode": "Trigger" }, { "param": "Walking", "mode": "False" } ] },
    { "to": "Sweep", "duration": 0.1, "conditions": [ { "param": "GoBroom", "mode": "Trigger" }, { "param": "Walking", "mode": "False" } ] },
    { "to": "Idle", "duration": 0.15, "conditions": [ { "param": "GoIdle", "mode": "Trigger" }, { "param": "Walking", "mode": "False" } ] },
    { "from": "Walk", "to": "Idle", "duration": 0.15, "conditions": [ { "param": "Walking", "mode": "False" } ] } ] })";

/// A tidy point `delay` seconds long, open to the player and the cleaners, whose actions go to `owner`.
std::string Point(const char* name, const std::string& owner, const char* enter, const char* done,
                  const char* cancel, float delay, const char* position) {
    // The point starts inactive, so a mess has to switch it on before anyone can use it. Index 1
    // in playerIndexList admits the cleaners; without it their fills could not count. `position`
    // is pasted in unquoted and must be a valid JSON array, and `owner` is a full scene path, as
    // the three actions share it as their target.
    return std::string(R"({ "name": ")") + name +
           R"(", "tag": "TriggerPoint", "active": false, "position": )" + position + R"(,
      "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.5, "center": [0, 0.5, 0] },
        { "type": "TriggerPoint", "delayOnTriggerPreparing": )" +
           std::to_string(delay) + R"(, "playerIndexList": [0, 1], "canTake": true,
          "actionAfter_EnterOnTrigger": [ { "target": ")" +
           owner + R"(", "method": ")" + enter + R"(" } ],
          "actionAfter_StopOnTrigger": [ { "target": ")" +
           owner + R"(", "method": ")" + done + R"(" } ],
          "actionAfter_CancelPreparingTrigger": [ { "target": ")" +
           owner + R"(", "method": ")" + cancel + R"(" } ] } ] })";
}

/// A messy thing at `position` with its tidy point 1 m in front of it (towards -z).
std::string Messy(const std::string& room, const char* name, const char* position, float delay,
                  bool table = false) {
    // The point's actions need the full path because they sit on a child object, where "#self"
    // would not mean the messy thing. `room` must therefore be the real path of the parent this
    // text is placed under. The point's offset is local: a board at (3, 0, 5) gets its point at
    // (3, 0, 4).
    const std::string self = room + "/" + name;
    return std::string(R"({ "name": ")") + name + R"(", "position": )" + position + R"(, "children": [
        { "name": "Tidy" }, { "name": "Messy", "scale": [0, 0, 0] }, { "name": "Sign", "active": false }, )" +
           Point("Point", self, "CleaningParticle", "CleanUp", "GooooIdle", delay, "[0, 0, -1]") + R"( ],
      "components": [ { "type": "Dasalagebeli", "dalagebuli": "#self/Tidy", "dasalagebeli": "#self/Messy",
        "cleanImage": "#self/Sign", "trigger": "#self/Point", "cafeteriaMagida": )" +
           (table ? "true" : "false") + R"( } ] })";
}

// Desks are numbered from 1 and stand 2 m apart: i = 1 to 4 gives x = -3, -1, 1 and 3. The owner
// room is fixed to School/Classroom1, so these desks fit only that room. They have no point of
// their own; the room's DeskTidyPoint serves them together.
std::string Desk(int i) {
    const std::string x = std::to_string(-3 + 2 * (i - 1));
    return R"({ "name": "Desk)" + std::to_string(i) + R"(", "position": [)" + x +
           R"(, 0, 2], "children": [ { "name": "Tidy" }, { "name": "Messy", "scale": [0, 0, 0] } ],
      "components": [ { "type": "MagidaController", "ownerRoom": "School/Classroom1",
        "dalagebuli": "#self/Tidy", "dasalagebeli": "#self/Messy" } ] })";
}

// The two things a test varies in the scene. With cleanerActive false the cleaner exists but is
// unhired, so its queue can fill while nobody works it off.
struct CleanerSetup {
    bool cleanerActive = true;
    float pointDelay = 0.5f;  ///< [s] every tidy point's fill
};

// A 30 x 30 m floor; a classroom at the origin (four desks in a row at z = 2, its desk-tidy point at
// (0, 0, 1), the board's point at (3, 0, 4), the shelf's at (-4, 0, 4)); a second room, the library,
// whose rug's point is at (-6, 0, -4) and a table's at (-9, 0, -4); both served by one cleaner that rests at
// (6, 0, -4). Upgrade rows as the game has them (speed, cleaners, cleaner speed); the player stands far off.
std::string Scene(const CleanerSetup& s) {
    // Each desk ends with a comma, including the last, which is valid JSON only because the
    // board's object is appended right after the desks.
    std::string desks;
    for (int i = 1; i <= 4; ++i) desks += Desk(i) + ",";
    // The cleaner's own dalodebisDro is 9 while the GameController's cleanerWomenDalodebisDro is
    // 3. Keeping them different shows which one an upgrade starts from: one step of 0.5 has to
    // give 2.5, not 8.5.
    return std::string(R"({ "objects": [
  { "name": "Managers", "components": [
    { "type": "GameManager", "audioManager": { "sounds": [ { "name": "theme", "clip": "music" } ] },
      "upgradeStats": [
        { "name": "Speed", "prices": [10], "values": [0.5],
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_0" } ] },
        { "name": "Cleaners", "prices": [100, 200], "values": [1, 1],
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_1" } ] },
        { "name": "CleanerSpeed", "prices": [50, 60], "values": [0.5, 0.5],
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_2" } ] } ] },
    { "type": "GameController", "cleanerWomenDalodebisDro": 3, "cleanerWomen": ["Cleaner"] },
    { "type": "SaveSystemManager" } ] },
  { "name": "Analytics", "components": [ { "type": "VaboEventsManager" } ] },
  { "name": "Registry", "components": [ { "type": "RoomManager", "mimgebiArea": "Entrance",
      "maximumRamdeniStudentSheidzlebaShignit": 8, "leavePoint": "Exit" } ] },
  { "name": "Entrance", "components": [ { "type": "OrderArea" } ] },
  { "name": "Exit", "position": [0, 0, -12] },
  { "name": "Floor", "layer": "Ground", "position": [0, -0.1, 0],
    "components": [ { "type": "BoxCollider", "size": [30, 0.2, 30] },
      { "type": "NavSurface", "cellSize": 0.2, "cellHeight": 0.1, "agentRadius": 0.3, "agentHeight": 1.6,
        "agentClimb": 0.3, "floorLayers": ["Ground"], "wallLayers": ["Wall"], "searchExtents": [2, 2, 2] } ] },
  { "name": "Player", "position": [-12, 0, -12], "children": [ { "name": "Broom", "active": false } ],
    "components": [ { "type": "PlayerController", "broom": "Player/Broom" },
      { "type": "Animator", "set": { "name": "Default" } },
      { "type": "CharacterAnimations", "animator": "#self", "defaultController": { "name": "Default" },
        "cleaningController": { "name": "Cleaning" } } ] },
  { "name": "Rest", "position": [6, 0, -4] },
  { "name": "Cleaner", "active": )") +
           (s.cleanerActive ? "true" : "false") + R"(, "position": [6, 0, -4],
    "components": [ { "type": "NavAgent", "speed": 4, "acceleration": 10, "angularSpeed": 720, "stoppingDistance": 0.3 },
      { "type": "CapsuleCollider", "isTrigger": true, "radius": 0.25, "height": 1.6, "center": [0, 0.8, 0] },
      { "type": "Animator", "set": )" +
           kCleanerAnimator + R"( },
      { "type": "CleanerWoman", "restingPlace": "Rest", "agent": "#self", "animator": "#self",
        "mandziliGasasuftaveblamde": 0.5, "dalodebisDro": 9 },
      { "type": "CleanerBroom", "animator": "#self", "broom": "#self/Broom" } ],
    "children": [ { "name": "Broom", "active": false, "position": [0.26, 0.74, 0.36],
      "components": [ { "type": "Shape", "kind": "Cylinder", "size": [0.05, 1.45, 0.05] } ],
      "children": [ { "name": "Bristles", "position": [0, -0.74, 0], "components": [ { "type": "Shape" } ] } ] } ] },
  { "name": "School", "children": [
    { "name": "Classroom1", "children": [ )" +
           desks + Messy("School/Classroom1", "Board", "[3, 0, 5]", s.pointDelay) + "," +
           Messy("School/Classroom1", "Shelf", "[-4, 0, 5]", s.pointDelay) + "," +
           Point("DeskTidyPoint", "School/Classroom1", "MagidebiCleaningParticle", "DaalageMagidebi",
                 "StopCleaningParticle", s.pointDelay, "[0, 0, 1]") +
           R"( ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "hasMagidas": true, "ramdenStudentsItevs": 4,
        "lessonLearningTime": 1, "roomCleaner": "Cleaner",
        "magidaControllers": [ "#self/Desk1", "#self/Desk2", "#self/Desk3", "#self/Desk4" ],
        "dafa": "#self/Board", "bookshelf": "#self/Shelf", "magidebisDasalagebeliTrigger": "#self/DeskTidyPoint" } ] },
    { "name": "Library", "children": [ )" +
           Messy("School/Library", "Rug", "[-6, 0, -3]", s.pointDelay) + "," +
           Messy("School/Library", "Table", "[-9, 0, -3]", s.pointDelay, true) + R"( ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "roomCleaner": "Cleaner" } ] } ] }
] })";
}

// Fixture for the small scene. It loads nothing by itself: each test calls Start, which leaves
// room to write saved values to the store first. The helpers look objects up by path on every
// call, so they keep working after Start has replaced the world.
class CleanerTest : public CoreTest {
protected:
    // Component types are registered before any scene is loaded, since the scene text names them
    // by type. The project settings are read once here and used by Start.
    CleanerTest() {
        RegisterPlayerTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
        std::string error;
        EXPECT_TRUE(LoadProjectSettings(std::string(SCHOOL_SOURCE_DIR) + "/assets", settings_, error))
            << error;
    }
    // Replaces the world and loads the scene for `s`. Pointers and references to objects of the
    // earlier world are dead afterwards, so fetch them again. The store is left alone, which is
    // how values written before this call reach the loading scene.
    void Start(const CleanerSetup& s = {}) {
        // The world is a member of the fixture, so it is destroyed and built again in the same
        // storage. The name `world` stays usable, but it starts empty and needs its loaders and
        // sounds installed again before Load.
        world.~World();
        new (&world) World();
        InstallAssetLoaders(world, std::string(SCHOOL_SOURCE_DIR) + "/assets", settings_);
        InstallGameSounds(world);
        Load(Scene(s));
        // One frame lets the components start, so that tests see values read from the save.
        Frames(1);
    }

    // The lookup is not checked: the path must name an existing object that has a RoomController,
    // or this dereferences null.
    RoomController& Room(const char* path = "School/Classroom1") {
        return *Find(path)->GetComponent<RoomController>();
    }
    Dasalagebeli& Thing(const char* path) { return *Find(path)->GetComponent<Dasalagebeli>(); }
    CleanerWoman& Cleaner() { return *Find("Cleaner")->GetComponent<CleanerWoman>(); }
    std::string CleanerState() {
        return std::string(Find("Cleaner")->GetComponent<Animator>()->currentState());
    }
    // Compares full 3D distance, with the limit included. The default of 0.5 m leaves room for the
    // agent's stopping distance of 0.3 m, as the cleaner need not reach the exact spot.
    bool Near(const char* path, float within = 0.5f) {
        return glm::distance(Find("Cleaner")->transform().position(), Find(path)->transform().position()) <=
               within;
    }
    // Names every queued point as "parent/point", in working order. The parent is needed because
    // each messy thing calls its point just "Point". Duplicates are kept, and an entry whose
    // object no longer exists shows as "<gone>" instead of being skipped.
    std::vector<std::string> Queue() {
        std::vector<std::string> names;
        for (const Ref<GameObject>& p : Cleaner().womanGasasuftaveblebi)
            names.push_back(p ? p->transform().parent()->gameObject().name + "/" + p->name : "<gone>");
        return names;
    }
    // Looks for the messy thing itself, not its point: the room's list and the cleaner's queue
    // hold different objects for the same mess.
    bool Listed(const char* room, const char* thing) {
        return Contains(Room(room).Gasasuftaveblebi, Ref<GameObject>(Find(thing)));
    }
    /// Four seated students and four books: the lesson starts in the next frame and lasts 1 s.
    void RunLesson() {
        // Puts the room straight into the state where a lesson can start, without students walking
        // in. The desks, the student list and the taken count must agree, so they are filled in
        // the same loop.
        RoomController& room = Room();
        for (int i = 1; i <= 4; ++i) {
            Customer* s = world.CreateObject("Student" + std::to_string(i))->AddComponent<Customer>();
            MagidaController& desk = *Find(("School/Classroom1/Desk" + std::to_string(i)).c_str())
                                          ->GetComponent<MagidaController>();
            // The desk must look occupied and already supplied with its book; a desk still waiting
            // for one would not match a class that is ready to start.
            desk.isTaken = desk.hasStudent = true;
            desk.needBook = false;
            desk.student = s;
            room.students.emplace_back(s);
            // After four rounds the count equals the room's ramdenStudentsItevs of 4, a full
            // class.
            ++room.wignianiMagida;
        }
        Frames(1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would still run on.
        ASSERT_TRUE(room.startSwavling);
    }
    // Counts the "Cleaner" entries logged at Info level since the log began. Only the difference
    // between two calls says how often the cleaner was sent out in between.
    int Dispatches() { return Count(LogLevel::Info, "Cleaner"); }

    ProjectSettings settings_;
};

// Follows one lesson from its end to a tidy room, comparing the order of the queue with the order
// in which things leave the room's list.
TEST_F(CleanerTest, ALessonsEndQueuesBoardShelfAndDesksAndTheCleanerTidiesThemInThatOrder) {
    Start();
    RunLesson();
    // The desks end their own lessons a moment after the room's lesson end queued their point.
    ASSERT_TRUE(RunUntil([&] { return Room().Gasasuftaveblebi.size() == 6; }, 3))
        << "four desks, the board and the shelf";
    // Six listed things make three queue entries because the four desks share one point. The board
    // is still queued: its point is about 8.5 m from the resting place, over 2 s of walking at 4
    // m/s, and then needs a 0.5 s fill.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"Board/Point", "Shelf/Point", "Classroom1/DeskTidyPoint"}));

    // Note when each leaves the room's list: the board, then the shelf, then the desks (all at once).
    std::vector<std::string> order;
    // Records only the first time something is seen tidy, because the condition below is evaluated
    // again and again. Desk1 stands for all four desks.
    auto note = [&](const char* what, bool tidy) {
        if (tidy && std::find(order.begin(), order.end(), what) == order.end()) order.push_back(what);
    };
    // The condition does the recording as a side effect. The emptiness test comes last, so the
    // final item is noted before the wait ends. Things leaving between the same two evaluations
    // would be noted in the order written here.
    ASSERT_TRUE(RunUntil(
        [&] {
            note("board", !Listed("School/Classroom1", "School/Classroom1/Board"));
            note("shelf", !Listed("School/Classroom1", "School/Classroom1/Shelf"));
            note("desks", !Listed("School/Classroom1", "School/Classroom1/Desk1"));
            return Room().Gasasuftaveblebi.empty();
        },
        20));
    EXPECT_EQ(order, (std::vector<std::string>{"board", "shelf", "desks"}));
    EXPECT_TRUE(Cleaner().womanGasasuftaveblebi.empty());
    // The count goes up per tidy, not per object: board, shelf and one tidy for four desks make 3.
    EXPECT_EQ(Room().dalagebuli, 3);
    EXPECT_FALSE(Active("School/Classroom1/DeskTidyPoint")) << "the desk tidy hides its point";
    // With nothing left it walks back to rest and stands idle there.
    ASSERT_TRUE(RunUntil([&] { return CleanerState() == "Idle"; }, 10));
    EXPECT_TRUE(Near("Rest"));
}

// The rug is messed first and is also farther from the resting place: its point is 12 m away, the
// board's about 8.5 m. Serving the rug first therefore shows that age decides, not distance.
TEST_F(CleanerTest, TwoThingsMessyAtOnceInTwoRoomsAreTidiedOldestFirstByTheirSharedCleaner) {
    Start();
    Thing("School/Library/Rug").CleanDown();
    Thing("School/Classroom1/Board").CleanDown();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"Rug/Point", "Board/Point"}));
    // The queue is filled within CleanDown, but the rooms' dirty flags are checked only after a
    // frame has run.
    Frames(1);
    EXPECT_TRUE(Room("School/Library").dirtyRoom);
    EXPECT_TRUE(Room().dirtyRoom);

    ASSERT_TRUE(RunUntil([&] { return !Room("School/Library").dirtyRoom; }, 10)) << "the rug first";
    EXPECT_TRUE(Room().dirtyRoom) << "the board waits its turn";
    EXPECT_EQ(Queue(), (std::vector<std::string>{"Board/Point"}));
    ASSERT_TRUE(RunUntil([&] { return !Room().dirtyRoom; }, 15));
    EXPECT_EQ(Room("School/Library").dalagebuli, 1);
    EXPECT_EQ(Room().dalagebuli, 1);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(CleanerTest, AWaitingTimeShorterThanTheFillSendsItOutAgainAndTheFillStillCompletes) {
    // Must be stored before Start, as the cleaner reads its waiting time when it starts.
    store.SetFloat("DalodebisDro", 0.2f);
    Start({.pointDelay = 1.5f});
    EXPECT_FLOAT_EQ(Cleaner().dalodebisDro, 0.2f) << "the saved waiting time, read when it starts";
    Thing("School/Classroom1/Board").CleanDown();
    const TriggerPoint& point = *Find("School/Classroom1/Board/Point")->GetComponent<TriggerPoint>();
    ASSERT_TRUE(RunUntil([&] { return point.preparing(); }, 10)) << "it steps on the point";
    // Taken once the fill has begun, so the walk to the point does not count towards the sends
    // checked below.
    const int atStep = Dispatches();
    // 1.2 s is shorter than the 1.5 s fill, so the board must still be listed. At one send every
    // 0.2 s about six fit in; asking for at least four allows for frame timing.
    Seconds(1.2f);  // still filling
    EXPECT_TRUE(Listed("School/Classroom1", "School/Classroom1/Board"));
    EXPECT_GE(Dispatches() - atStep, 4) << "sent to the same target every 0.2 s meanwhile";
    EXPECT_EQ(CleanerState(), "Sweep");
    EXPECT_TRUE(Active("Cleaner/Broom")) << "held while sweeping";
    // The product of the start rotation and the inverse of the current one is the turn between
    // them, so the angle does not depend on how the broom is held. A full sweep lasts 1.2 s, so
    // 0.3 s is a quarter of it.
    const Quat held = Find("Cleaner/Broom")->transform().localRotation();
    float swing = 0;  // [rad] the most it turned from there in a quarter of a stroke
    for (int f = 0; f < static_cast<int>(0.3f / kDt); ++f) {
        Frames(1, kDt);
        swing = std::max(swing,
                         glm::angle(held * glm::inverse(Find("Cleaner/Broom")->transform().localRotation())));
    }
    EXPECT_GT(swing, 0.05f) << "it swings with the strokes";
    // The 1.2 s wait and the 0.3 s of swing sampling have used up about the whole 1.5 s fill, so
    // 0.6 s more is enough. A fill restarted by the repeated sends would miss this limit.
    ASSERT_TRUE(RunUntil([&] { return !Listed("School/Classroom1", "School/Classroom1/Board"); }, 0.6f))
        << "tidied once the 1.5 s fill completes";
    EXPECT_EQ(Room().dalagebuli, 1);
}

TEST_F(CleanerTest, WithNothingToCleanItWalksToItsRestingPlaceAndGoesIdle) {
    Start();
    // Places the cleaner about 15 m from its resting place. At 4 m/s that is nearly 4 s of
    // walking, so it is still on its way ten frames later.
    Find("Cleaner")->GetComponent<NavAgent>()->Warp(Vec3(-5, 0, 6));
    Frames(10);
    EXPECT_EQ(CleanerState(), "Walk");
    EXPECT_GT(glm::length(Find("Cleaner")->GetComponent<NavAgent>()->velocity()), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return CleanerState() == "Idle"; }, 10));
    EXPECT_TRUE(Near("Rest"));
    EXPECT_FALSE(Find("Cleaner")->GetComponent<Animator>()->GetBool("Walking"));
    EXPECT_FALSE(Active("Cleaner/Broom")) << "put away while walking and resting";
    // The animator can be idle while the agent still has a path. Waiting until the path is gone
    // makes the exact position comparison below valid.
    ASSERT_TRUE(RunUntil([&] { return !Find("Cleaner")->GetComponent<NavAgent>()->hasPath(); }, 1));
    const Vec3 there = Find("Cleaner")->transform().position();
    Seconds(1);
    EXPECT_EQ(Find("Cleaner")->transform().position(), there) << "it stays put";
    EXPECT_EQ(CleanerState(), "Idle");
}

// The player stands far from the board throughout, so a change in its look can come only from the
// cleaner's tidy.
TEST_F(CleanerTest, ATidyByTheCleanerResetsThePlayersLookEvenWithThePlayerElsewhere) {
    Start();
    Animator& player = *Find("Player")->GetComponent<Animator>();
    // The broom's active state selects the player's animator set, which is seen to change after
    // the next frame.
    Find("Player/Broom")->SetActive(true);  // as if the player had stepped on a tidy point elsewhere
    Frames(1);
    ASSERT_EQ(player.set.name, "Cleaning");
    Thing("School/Classroom1/Board").CleanDown();
    ASSERT_TRUE(RunUntil([&] { return !Listed("School/Classroom1", "School/Classroom1/Board"); }, 10));
    EXPECT_FALSE(Find("Player/Broom")->activeSelf());
    EXPECT_EQ(player.set.name, "Default");
    // Index 1 marks a cleaner as the one on the point, which rules out the player having done the
    // tidy.
    EXPECT_EQ(Find("School/Classroom1/Board/Point")->GetComponent<TriggerPoint>()->activePlayerIndex, 1);
}

// An inactive cleaner still collects work and upgrades, but does not move. Buying the first
// cleaner level activates it, and it then works off what was queued before.
TEST_F(CleanerTest, AnUnhiredCleanersQueueFillsAndIsWorkedOffOnceTheUpgradeHiresIt) {
    Start({.cleanerActive = false});
    Thing("School/Classroom1/Board").CleanDown();
    Thing("School/Classroom1/Shelf").CleanDown();
    Seconds(2);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"Board/Point", "Shelf/Point"}));
    EXPECT_EQ(Find("Cleaner")->transform().position(), Vec3(6, 0, -4));

    GameManager::instance->Upgrade_2();  // cleaner speed, bought before any cleaner: 3 - 0.5 s
    EXPECT_FLOAT_EQ(Cleaner().dalodebisDro, 2.5f) << "an unhired cleaner's time changes too";
    EXPECT_FLOAT_EQ(store.GetFloat("DalodebisDro", 0), 2.5f);
    // Hiring comes after the speed upgrade on purpose: the cleaner starts only now, so its 2.5 s
    // has to survive being read from the save.
    GameManager::instance->Upgrade_1();
    EXPECT_TRUE(Active("Cleaner"));
    // The fallback values -1 and -2 differ from the expected ones, so a key that was never written
    // fails the check. The index counts from 0: one cleaner bought is index 0.
    EXPECT_EQ(store.GetInt("Cleaners", -1), 1);
    EXPECT_EQ(store.GetInt("CleanersupgradeIndex", -2), 0);
    ASSERT_TRUE(RunUntil([&] { return Queue().empty(); }, 15));
    // One more frame lets the room's dirty flag catch up with its emptied list.
    Frames(1);
    EXPECT_FALSE(Room().dirtyRoom);
    EXPECT_FLOAT_EQ(Cleaner().dalodebisDro, 2.5f) << "read back from the save when it started";
}

TEST_F(CleanerTest, ASavedLevelHiresTheCleanerAtStartAndItGoesToWork) {
    // Index 0 with a count of 1 is the state after buying the first cleaner level. Both are needed
    // before Start, where the scene's inactive cleaner gets hired from them.
    store.SetInt("CleanersupgradeIndex", 0);
    store.SetInt("Cleaners", 1);
    Start({.cleanerActive = false});
    EXPECT_TRUE(Active("Cleaner"));
    EXPECT_EQ(GameManager::instance->cleanerCount, 1);
    Thing("School/Library/Rug").CleanDown();
    ASSERT_TRUE(RunUntil([&] { return !Listed("School/Library", "School/Library/Rug"); }, 10));
    EXPECT_EQ(CountLevel(LogLevel::Warning), 0) << testing::PrintToString(capture.Texts(LogLevel::Warning));
}

// The cleaner stays unhired so that only the table's own 30 s timers can tidy it. The messes come
// at 0 s and 10 s, so the timers run out at 30 s and 40 s.
TEST_F(CleanerTest, ATableMessedTwiceLosesBothListingsWhenItTidiesItself) {
    Start({.cleanerActive = false});
    Thing("School/Library/Table").CleanDown();
    Seconds(10);
    Thing("School/Library/Table").CleanDown();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"Table/Point", "Table/Point"}));
    // 31 s in, only the first timer has run out. It removes both listings and counts as one tidy.
    Seconds(21);  // 30 s after the first mess
    EXPECT_TRUE(Queue().empty());
    EXPECT_FALSE(Listed("School/Library", "School/Library/Table"));
    EXPECT_FALSE(Room("School/Library").dirtyRoom) << "clean before the second timer";
    EXPECT_EQ(Room("School/Library").dalagebuli, 1);
    // At 41 s the second timer has run out too. The list is already empty, yet the tidy count
    // still rises from 1 to 2.
    Seconds(10);
    EXPECT_EQ(Room("School/Library").dalagebuli, 2)
        << "the second timer tidies again, with nothing to remove";
}

// Runs the same work twice and counts allocations only in the second round, when buffers have been
// through a full cycle.
TEST_F(CleanerTest, ACleanerAtWorkAllocatesNothingFrameByFrame) {
    Start();
    // Room for the log lines this run writes, so the test's own capture does not count.
    log.reserve(4096);
    Seconds(1);  // buffers and pools reach their size
    uint64_t made = 0;
    std::vector<std::string> where;
    for (int round = 0; round < 2; ++round) {
        Thing("School/Library/Rug").CleanDown();
        Thing("School/Classroom1/Board").CleanDown();
        Thing("School/Classroom1/Shelf").CleanDown();
        // 20 s per round gives the cleaner time to serve three points and walk back, so walking,
        // sweeping and resting are all measured.
        for (int f = 0; f < static_cast<int>(20 / kDt); ++f) {
            // The counter is read right around the frame. Allocations made by CleanDown or by this
            // test's own bookkeeping fall outside the measured span.
            const uint64_t before = alloc_counter::Count();
            world.Frame(kDt, kDt);
            const uint64_t now = alloc_counter::Count() - before;
            // The first round may still grow a pool the first time something happens.
            if (round == 1 && now > 0) {
                made += now;
                if (where.size() < 5) where.push_back(std::to_string(f));
            }
        }
        // An unfinished queue would mean that part of the work was never measured, and a zero
        // count would then prove little.
        ASSERT_TRUE(Queue().empty()) << "round " << round;
    }
    EXPECT_EQ(made, 0u) << "frames " << testing::PrintToString(where);
}

// The game scene with every site paid and all three cleaners hired in an earlier run: each walks the real
// mesh from its resting place through its wing (the cafeteria's tables, the playground's toys, each
// classroom's board, shelf and desks), stepping on every point as walker 1 and sweeping there with its
// broom, then goes back to rest.
TEST(CleanerInTheSchool, EachWingsCleanerTidiesItsRoomsAndGoesBackToRest) {
    // The progress values go into the store before Start, so the scene opens as a finished earlier
    // run would leave it.
    School s;
    s.store.SetInt("activeTutorialIndex", 12);
    const std::pair<const char*, int> sites[] = {
        {"Classroom1", 50}, {"Office", 40},      {"Toilets1", 160}, {"HallwayA", 150},   {"Classroom2", 250},
        {"Cafeteria", 300}, {"Classroom3", 450}, {"HallwayB", 600}, {"Classroom4", 700}, {"Playground", 800}};
    // Each site's amount is saved under a key built from its name, such as
    // "Site_Classroom1constructionHaveItems" with 50.
    for (const auto& [site, price] : sites)
        s.store.SetInt(std::string("Site_") + site + "constructionHaveItems", price);
    // The upgrade index counts from 0, so index 2 goes with three hired cleaners.
    s.store.SetInt("CleanersupgradeIndex", 2);
    s.store.SetInt("Cleaners", 3);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(60);  // the paid sites open their rooms, each site's follower once it is shown

    struct Wing {
        const char* cleaner;
        std::vector<const char*> rooms;  // in the order their things are made messy
    };
    const Wing wings[] = {
        {"School/Cleaners/Cleaner_GroundWing", {"School/GroundWing/Classroom1"}},
        // The tables first: left alone for 30 s they would tidy themselves.
        {"School/Cleaners/Cleaner_MiddleWing",
         {"School/MiddleWing/Cafeteria", "School/MiddleWing/Classroom2", "School/MiddleWing/Classroom3"}},
        {"School/Cleaners/Cleaner_NorthWing", {"School/NorthWing/Playground", "School/NorthWing/Classroom4"}},
    };
    std::vector<RoomController*> all;
    // Kept separately because the cleaners empty their queues while working. Rooms of one wing
    // share a queue, which is copied again after each room, so points may appear more than once;
    // that does no harm to the check at the end.
    std::vector<TriggerPoint*> points;  // every point queued
    for (const Wing& w : wings) {
        ASSERT_TRUE(s.Active(w.cleaner)) << w.cleaner;
        for (const char* path : w.rooms) {
            RoomController& room = *s.Object(path).GetComponent<RoomController>();
            ASSERT_TRUE(s.Active(path)) << path;
            EXPECT_EQ(room.roomCleaner.Get(), s.Object(w.cleaner).GetComponent<CleanerWoman>()) << path;
            std::vector<Dasalagebeli*> things;
            s.Object(path).GetComponentsInChildren(things);
            // The board and the shelf are left out here because they are messed further down,
            // ahead of the desks, as at a lesson's end.
            for (Dasalagebeli* thing : things)
                if (thing != room.dafa.Get() && thing != room.bookshelf.Get()) thing->CleanDown();
            if (room.hasMagidas) {
                // What a lesson's end leaves: the board, the shelf, the desks' point queued, and the desks
                // listed in the room.
                room.dafa->CleanDown();
                room.bookshelf->CleanDown();
                // The desks' point has to be both queued and switched on: the queue sends the
                // cleaner there, and an inactive point could not be filled.
                room.roomCleaner->womanGasasuftaveblebi.emplace_back(room.magidebisDasalagebeliTrigger);
                room.magidebisDasalagebeliTrigger->SetActive(true);
                for (const Ref<MagidaController>& desk : room.magidaControllers)
                    room.Gasasuftaveblebi.emplace_back(&desk->gameObject());
            }
            EXPECT_FALSE(room.Gasasuftaveblebi.empty()) << path;
            for (const Ref<GameObject>& point : room.roomCleaner->womanGasasuftaveblebi)
                points.push_back(point->GetComponent<TriggerPoint>());
            all.push_back(&room);
        }
    }
    // Looks at the rooms' lists rather than the queues, so the loop below runs until the things
    // are really tidied, or for 90 s at most.
    auto messy = [&] {
        for (RoomController* room : all)
            if (!room->Gasasuftaveblebi.empty()) return true;
        return false;
    };
    bool swept[3] = {false, false, false};
    for (int f = 0; f < static_cast<int>(90 / School::kDt) && messy(); ++f) {
        s.Frames(1);
        // The broom shows only during sweeping, so a sighting in any frame is remembered; looking
        // once at the end would miss it.
        for (int w = 0; w < 3; ++w)
            swept[w] = swept[w] || s.Active((std::string(wings[w].cleaner) + "/Broom").c_str());
    }
    for (RoomController* room : all) {
        EXPECT_TRUE(room->Gasasuftaveblebi.empty()) << room->gameObject().name << ": tidied within 90 s";
        if (room->hasMagidas) {
            EXPECT_FALSE(room->magidebisDasalagebeliTrigger->activeSelf()) << room->gameObject().name;
        }
    }
    for (const TriggerPoint* point : points)
        EXPECT_EQ(point->activePlayerIndex, 1) << point->gameObject().name << ": stepped on by its cleaner";
    // Time for the last cleaner to walk back before the resting places are compared.
    s.Frames(static_cast<int>(15 / School::kDt));
    for (int w = 0; w < 3; ++w) {
        const std::string cleaner = wings[w].cleaner;
        EXPECT_TRUE(s.Object(cleaner.c_str()).GetComponent<CleanerWoman>()->womanGasasuftaveblebi.empty())
            << cleaner;
        EXPECT_TRUE(swept[w]) << cleaner << ": the broom shows while it sweeps";
        // The wing's name follows the last underscore: "School/Cleaners/Cleaner_GroundWing" leads
        // to "School/Cleaners/Rest_GroundWing".
        const std::string rest = "School/Cleaners/Rest_" + cleaner.substr(cleaner.rfind('_') + 1);
        EXPECT_LT(glm::distance(s.Object(cleaner.c_str()).transform().position(),
                                s.Object(rest.c_str()).transform().position()),
                  0.5f)
            << cleaner << " rests at " << rest;
        EXPECT_FALSE(s.Active((cleaner + "/Broom").c_str())) << cleaner;
    }
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
