// A tiny school for the students' tests: the managers, a 30 × 30 m walkable floor, an entrance with three
// queue points, its point and its money pile, one classroom with four desks, a toilet block, a cafeteria
// and a playground with one place each, the exit and a player that can be walked onto the entrance point.
#pragma once

#include <string>

#include "../core/core_fixture.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics.h"
#include "player/register_player_types.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "rooms/magida_controller.h"
#include "rooms/register_room_types.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/register_student_types.h"
#include "students/room_manager.h"

namespace student_test {

// Turns a few settings into the JSON text of a whole school, loads it into a new world and gives
// the tests short ways to reach its parts. Scene writes the text with Desk's help, and
// StudentTest::Start loads it and runs the first frame. A test calls Start before any of the
// lookups, and may call it again for each case of a table. The lookups search by path on every
// call, so they follow the world that is current. This constant is the length of one frame at 60
// per second.
constexpr float kDt = 1 / 60.0f;

/// What the fixture's classroom starts with.
struct SchoolSetup {
    // From 0 to 4. With 3, desks 1 to 3 have their book and desk 4 needs one; the same number goes
    // into the classroom's wignianiMagida, so the two agree.
    int books = 4;          ///< desks holding a book (the first ones)
    // Puts the Mess object into the classroom's Gasasuftaveblebi list, which is otherwise empty.
    bool dirty = false;     ///< something in the room waits to be tidied
    // With 0 the school is full before anyone is let in.
    int capacity = 8;       ///< the school's capacity
    // Written both to the controller and to the single tutorial marker, so the active step has a
    // marker whatever the number.
    int tutorialStep = 12;  ///< 12: the tutorial is over
    int startMoney = 0;
};

// Counts from 1, as the names Desk1 to Desk4 in the classroom's list do. A desk named otherwise
// would not be found by that list.
inline std::string Desk(int i, bool book) {
    const std::string n = "Desk" + std::to_string(i);
    // Desks stand 3 m apart and centred on x = 0: -4.5, -1.5, 1.5 and 4.5. The six decimals that
    // to_string writes are still a valid JSON number.
    const std::string x = std::to_string(-4.5 + 3 * (i - 1));
    // The flag is turned round on the way: a desk with a book gets needBook false.
    return R"({ "name": ")" + n + R"(", "position": [)" + x + R"(, 0, 6], "children": [
        { "name": "Chair", "position": [0, 0, -0.8] } ],
      "components": [ { "type": "MagidaController", "ownerRoom": "School/Classroom1", "skami": "#self/Chair",
        "needBook": )" +
           (book ? "false" : "true") + R"( } ] })";
}

// Only numbers, fixed words and the desks' own text are spliced in, so nothing needs JSON
// escaping. The raw strings break off just where a value goes in, and each piece has to resume
// with the bracket or comma that its neighbour leaves open.
inline std::string Scene(const SchoolSetup& s) {
    std::string desks;
    // The comma goes before every desk but the first, because JSON allows none after the last.
    for (int i = 1; i <= 4; ++i) desks += (i > 1 ? "," : "") + Desk(i, i <= s.books);
    // Distances here are tied to the tests' timings. The floor box is 0.2 m thick and centred at y
    // = -0.1, so its top lies at 0, where everything stands. The points' parent sits 4 m to the
    // side of the entrance, which puts the queue at x = 0 and z = -2, -3.2 and -4.4. The half turn
    // makes the points' forward axis face -z, away from the desks. The player starts at (6, 0,
    // -6), well clear of the 1.5 m trigger box at (-4, 0, -2), so nobody is admitted until a test
    // moves it.
    return R"({ "objects": [
  { "name": "Managers", "components": [
    { "type": "GameManager", "resourcesManager": { "moneyCount": )" +
           std::to_string(s.startMoney) + R"( },
      "exchangeBuildingManager": { "moneyJumpPower": 1, "moneyJumpCount": 1, "moneyJumpTime": 0.2,
        "moneyBoxCountPerGet": 2, "delayPerMoneyGet": 0.1 },
      "hapticManager": { "haptics": [ { "name": "ChildPickup", "power": 30 }, { "name": "MoneyPickUp", "power": 12 } ] } },
    { "type": "GameController", "moneyBoxTemplate": "money", "classrom1": "Site" },
    { "type": "SaveSystemManager" } ] },
  { "name": "Site", "active": false },
  { "name": "Tutorial", "children": [
      { "name": "Marker", "components": [ { "type": "TutorialPoint", "tutorialPointIndex": )" +
           std::to_string(s.tutorialStep) + R"( } ] } ],
    "components": [ { "type": "TutorialController", "tutrialEnabled": true, "startTutorialAtStart": true,
      "activeTutorialIndex": )" +
           std::to_string(s.tutorialStep) + R"( } ] },
  { "name": "Registry", "components": [ { "type": "RoomManager", "mimgebiArea": "Entrance",
      "maximumRamdeniStudentSheidzlebaShignit": )" +
           std::to_string(s.capacity) + R"(, "leavePoint": "Exit" } ] },
  { "name": "Floor", "layer": "Ground", "position": [0, -0.1, 0],
    "components": [ { "type": "BoxCollider", "size": [30, 0.2, 30] },
      { "type": "NavSurface", "cellSize": 0.2, "cellHeight": 0.1, "agentRadius": 0.3, "agentHeight": 1.6,
        "agentClimb": 0.3, "floorLayers": ["Ground"], "wallLayers": ["Wall"], "searchExtents": [2, 2, 2] } ] },
  { "name": "Exit", "position": [0, 0, -12] },
  { "name": "Inside" },
  { "name": "Entrance", "position": [-4, 0, -2],
    "children": [
      { "name": "Points", "position": [4, 0, 0], "children": [
          { "name": "P0", "position": [0, 0, 0], "rotation": [0, 180, 0] },
          { "name": "P1", "position": [0, 0, -1.2], "rotation": [0, 180, 0] },
          { "name": "P2", "position": [0, 0, -2.4], "rotation": [0, 180, 0] } ] },
      { "name": "Text", "components": [ { "type": "UiText" } ] },
      { "name": "Image", "components": [ { "type": "UiImage", "fillAmount": 0 } ] },
      { "name": "Hint", "active": false },
      { "name": "Point", "tag": "TriggerPoint", "layer": "Trigger",
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [1.5, 1, 1.5], "center": [0, 0.5, 0] },
          { "type": "TriggerPoint", "delayOnTriggerPreparing": 0.5, "playerIndexList": [0],
            "actionAfter_EnterOnTrigger": [ { "target": "Entrance", "method": "CheckIfCanTakeStudents" } ],
            "actionAfter_StopOnTrigger": [ { "target": "Entrance", "method": "TakeStudentIn" } ] } ] },
      { "name": "Pile", "position": [-2, 0, 0], "children": [ { "name": "Holder" } ],
        "components": [ { "type": "Stacker", "collector": "#self/Holder", "tempCollector": "#self/Holder",
          "maxCountOf_Row": 2, "maxCountOf_Col": 2, "distanceEachBox": 0.6, "distanceEachBoxZ": 0.35,
          "distance_Y": 0.16, "scaleValue": [0.5, 0.15, 0.3], "receiveTime": 0.1 } ] } ],
    "components": [ { "type": "OrderArea", "customersPoints": "#self/Points",
      "shignitMyofiStudentebisParent": "Inside", "customerTemplate": "student", "delayOnStart": 0,
      "minDelayEachOrder": 0.5, "maxDelayEachOrder": 0.5, "capacityText": "#self/Text",
      "triggerCollider": "#self/Point", "kidMoneyStacker": "#self/Pile", "noBookParticle": "#self/Hint",
      "orderTrigger": "#self/Image", "orderBlockTime": 0.1, "studentMoney": true } ] },
  { "name": "Player", "tag": "Player", "layer": "Player", "position": [6, 0, -6],
    "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.4, "center": [0, 0.5, 0] },
      { "type": "PlayerController", "moneyText": "Player/Text" } ],
    "children": [ { "name": "Text", "components": [ { "type": "UiText" } ] } ] },
  { "name": "Mess" },
  { "name": "School", "children": [
    { "name": "Classroom1", "children": [ )" +
           desks + R"( ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "hasMagidas": true,
        "ramdenStudentsItevs": 4, "roomPrice": 5, "lessonLearningTime": 100, "wignianiMagida": )" +
           std::to_string(s.books) + R"(,
        "magidaControllers": [ "#self/Desk1", "#self/Desk2", "#self/Desk3", "#self/Desk4" ],
        "Gasasuftaveblebi": [ )" +
           (s.dirty ? R"("Mess")" : "") + R"( ] } ] },
    { "name": "Toilets", "position": [8, 0, 8], "children": [
        { "name": "Stall", "children": [ { "name": "Seat" } ], "components": [ { "type": "TualetController", "tualeti": "#self/Seat",
          "needTualetisQagald": false, "ramdenXmarebashiGaiwevs": 6 } ] } ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "isTualet": true, "ramdenStudentsItevs": 3,
        "tualetControllers": [ "#self/Stall" ] } ] },
    { "name": "Cafeteria", "position": [-8, 0, 8], "children": [
        { "name": "Sign", "active": false },
        { "name": "Seat", "children": [ { "name": "Plates" }, { "name": "Table", "position": [1, 0, 0] } ],
          "components": [ { "type": "CafeteriaController", "tefshisAsagebi": "#self/Plates", "magida": "#self/Table" } ] } ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "isCafeteria": true, "ramdenStudentsItevs": 4,
        "needsCleaning": "#self/Sign", "cafeteriaControllers": [ "#self/Seat" ] } ] },
    { "name": "Playground", "position": [0, 0, 12], "children": [
        { "name": "Sign", "active": false },
        { "name": "Swing", "children": [ { "name": "Spot" } ],
          "components": [ { "type": "PlaygroundController", "satamasho": "#self/Spot" } ] } ],
      "components": [ { "type": "RoomController", "isUnlocked": true, "isPlayground": true, "ramdenStudentsItevs": 3,
        "needsCleaning": "#self/Sign", "playgroundControllers": [ "#self/Swing" ] } ] } ] }
] })";
}

class StudentTest : public CoreTest {
protected:
    // Types are registered here, ahead of any scene text that names them; Start does not register
    // them again.
    StudentTest() {
        RegisterPlayerTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
        // constructor does not allow that.
        EXPECT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
        InstallAssetLoaders(world, assets, settings);
    }
    /// A fresh world on the same store with this school, run for its first frame.
    void Start(const SchoolSetup& s = {}) {
        // The world is a member of the base fixture, so it is ended and built again in the same
        // storage. Every object, component or reference taken from the earlier scene is dead after
        // this, even though the world's address stays the same. Nothing that can throw may come
        // between the two lines, as the fixture destroys the world once more at its end.
        world.~World();
        new (&world) World();
        // The loaders were installed into the old world, so the new one needs its own before the
        // scene is loaded.
        InstallAssetLoaders(world, std::string(SCHOOL_SOURCE_DIR) + "/assets", settings);
        Load(Scene(s));
        // Some of the school settles only in a first tick, such as rooms entering the registry and
        // the capacity text being filled in, and tests rely on both right after Start.
        Frames(1);
    }

    // This and the next lookups dereference at once, so the object and its component must exist:
    // call them after Start and only with paths from Scene.
    OrderArea& Entrance() { return *Find("Entrance")->GetComponent<OrderArea>(); }
    RoomController& Room(const char* path) { return *Find(path)->GetComponent<RoomController>(); }
    RoomController& Classroom() { return Room("School/Classroom1"); }
    TriggerPoint& EntrancePoint() { return *Find("Entrance/Point")->GetComponent<TriggerPoint>(); }
    Stacker& Pile() { return *Find("Entrance/Pile")->GetComponent<Stacker>(); }
    // Counts the holder's children, so an item made in this frame but not yet attached is left
    // out.
    int PileItems() { return Find("Entrance/Pile/Holder")->transform().childCount(); }
    // The length of the entrance's own list, which is separate from who hangs under the points;
    // OnPoint looks at those.
    int Waiting() { return static_cast<int>(Entrance().activeCustomersList.size()); }
    int Inside() { return Entrance().InsideCount(); }
    int Money() { return GameManager::instance->resourcesManager.moneyCount; }
    /// The student standing on queue point `i`, or null.
    Customer* OnPoint(int i) {
        // Goes by parentage, not by distance: a student is a child of its point while it is still
        // walking in from six metres out. Code that needs it to have arrived has to let the walk
        // finish first.
        Transform* point = Find("Entrance/Points")->transform().GetChild(i);
        Transform* child = point ? point->GetChild(0) : nullptr;
        return child ? child->gameObject().GetComponent<Customer>() : nullptr;
    }
    /// Waits until the line is full (three students on their points).
    void FillLine() {
        // Returns as soon as the third student belongs to its point, perhaps still on its way. A
        // failure here ends only this helper, and the calling test carries on.
        ASSERT_TRUE(RunUntil([&] { return OnPoint(2) != nullptr; }, 6)) << "the line fills";
    }
    // A jump, not a walk. The trigger notices it in the physics phase of a later frame, so run at
    // least one before checking its effect.
    void MovePlayer(Vec3 to) { Find("Player")->transform().SetPosition(to); }
    // The point has no offset of its own and its box is centred on it in x and z, so this is the
    // middle of the trigger.
    Vec3 EntrancePointPosition() { return Find("Entrance/Point")->transform().position(); }

    // Read once by the constructor and kept, since every Start needs it to set up the loaders of a
    // new world.
    ProjectSettings settings;
};

}  // namespace student_test
