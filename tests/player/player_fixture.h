// A tiny school for the player's tests: the managers, the HUD joystick, a main camera, a 10 × 10 m
// floor and the player with its two stacks, its animator and its trigger volume.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/register_core_types.h"
#include "core/register_tutorial_types.h"
#include "core/tutorial_controller.h"
#include "core/ui_controller.h"
#include "feedback/vabo_events_manager.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/ui_types.h"
#include "player/character_animations.h"
#include "player/player_controller.h"
#include "player/player_movement.h"
#include "player/register_player_types.h"
#include "player/stacker.h"
#include "support/log_capture.h"

namespace player_test {

constexpr float kDt = 0.02f;  // 50 frames per second

/// Writes the calls it receives into `log`, so action lists can be read back in order.
class Recorder : public Component {
public:
    std::string log;
    void Enter() { Add("enter"); }
    void Stop() { Add("stop"); }
    void Cancel() { Add("cancel"); }
    void Leave() { Add("leave"); }

private:
    // The comma goes in front of each entry but the first, so Enter followed by Stop reads
    // "enter,stop". Nothing here empties the log; it grows over the recorder's whole life.
    void Add(const char* what) { log += log.empty() ? what : std::string(",") + what; }
};

// The PlayerWorld constructor calls this before it loads a scene, because scene text names its
// components by registered type. It runs again for each world a test builds, so whatever is added
// here has to bear being repeated.
inline void RegisterAll() {
    RegisterPlatformTypes();
    RegisterUiTypes();
    RegisterTutorialTypes();
    RegisterCoreTypes();
    RegisterPlayerTypes();
    // Scene text must use the name "PlayerTestRecorder", not the class name, and can call just the
    // methods listed here.
    RegisterType<Recorder>("PlayerTestRecorder", [](TypeBuilder<Recorder>& t) {
        t.Method("Enter", &Recorder::Enter);
        t.Method("Stop", &Recorder::Stop);
        t.Method("Cancel", &Recorder::Cancel);
        t.Method("Leave", &Recorder::Leave);
    });
}

// Three animation sets that differ by name only; each has the player's parameters.
inline std::string Set(const char* name) {
    // The name is pasted between JSON quotes as it is, so it must not contain a quote or a
    // backslash.
    return std::string(R"({"name": ")") + name + R"(", "params": [
        {"name": "speed", "kind": "Float"}, {"name": "IdleIndex", "kind": "Float"},
        {"name": "GoIdle", "kind": "Trigger"}],
      "states": [{"name": "Idle"}]})";
}

// References between objects are paths such as "Player/Books/Holder", and the accessors of
// PlayerWorld use the same paths, so renaming or moving an object here means changing both. The
// Default set is written out twice, for the Animator and for defaultController, so the player
// starts in the set that fits empty hands.
inline std::string BaseScene() {
    // The floor's centre at y = -0.5 and its height of 1 put its top at y = 0, and its edges lie 5
    // m from the origin. The character's capsule, 1.8 high around y = 0.9, therefore stands with
    // its bottom on the floor. At playerMoveSpeed 4 a full push covers 4 × 0.02 = 0.08 m a frame.
    return R"({"objects": [
  {"name": "Managers", "components": [
    {"type": "GameManager",
     "movementManager": {"playerMoveSpeed": 4, "playerRotationSpeed": 10},
     "resourcesManager": {"moneyCount": 0, "resourcesList": [
        {"resourceName": "Books", "resourceCount": 2, "perResourcePrice": 1}]}},
    {"type": "GameController", "wobbleStackersCollector": "Wobble"},
    {"type": "UIController", "inGamePanel": "HUD"}]},
  {"name": "Wobble"},
  {"name": "HUD", "components": [{"type": "InGamePanel", "joystick": "HUD/Joystick"}],
   "children": [{"name": "Joystick", "components": [{"type": "Joystick"}]}]},
  {"name": "MainCamera", "position": [0, 10, -8], "components": [{"type": "Camera"}]},
  {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Player", "tag": "Player", "layer": "Player", "components": [
    {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
     "collisionMask": ["Ground"]},
    {"type": "SphereCollider", "isTrigger": true, "radius": 0.6, "center": [0, 0.9, 0]},
    {"type": "PlayerMovement", "playerIndex": 0, "characterController": "#self",
     "groundLayer": ["Ground"], "forwardChecker": "Player/Ahead", "groundCheck": "Player/Feet"},
    {"type": "Animator", "set": )" +
           Set("Default") + R"(},
    {"type": "CharacterAnimations", "animator": "#self", "defaultController": )" +
           Set("Default") + R"(, "holdingController": )" + Set("Holding") + R"(, "cleaningController": )" +
           Set("Cleaning") + R"(},
    {"type": "PlayerController", "playerMovement": "#self", "stacker": "Player/Books",
     "stackerToiletPapers": "Player/Papers", "broom": "Player/Broom",
     "playerBookStackCapacity": 4, "playerToiletStackCapacity": 3}],
   "children": [
    {"name": "Feet"},
    {"name": "Ahead", "position": [0, 0, 0.8], "scale": [0.1, 0.3, 0.1]},
    {"name": "Broom", "active": false},
    {"name": "Books", "position": [0, 1.2, -0.5], "children": [{"name": "Holder"}], "components": [
      {"type": "Stacker", "collector": "Player/Books/Holder", "tempCollector": "Player/Books/Holder",
       "followStartPoint": "Player/Books", "maxCountOf_Row": 1, "maxCountOf_Col": 1,
       "distance_Y": 0.25, "scaleValue": [0.5, 0.2, 0.4], "receiveTime": 0.2}]},
    {"name": "Papers", "position": [0, 1.2, 0.5], "children": [{"name": "Holder"}], "components": [
      {"type": "Stacker", "collector": "Player/Papers/Holder", "tempCollector": "Player/Papers/Holder",
       "followStartPoint": "Player/Papers", "maxCountOf_Row": 1, "maxCountOf_Col": 1,
       "distance_Y": 0.3, "scaleValue": [0.3, 0.3, 0.3], "receiveTime": 0.2}]}]}
]})";
}

/// A fresh world with the base scene (and `extra`, a second scene text, if given) loaded.
class PlayerWorld {
public:
    // A failed load is reported but doesn't stop the test, since gtest's fatal assertions can't be
    // used in a constructor. Tests that depend on the scene assert `loaded` before they touch its
    // objects.
    explicit PlayerWorld(const std::string& extra = "") {
        RegisterAll();
        // The layers need their names before the load, because the scene refers to "Ground" and
        // "Player" by name.
        world.SetLayerNames({"Default", "Ground", "Player", "Trigger"});
        std::string error;
        loaded = LoadSceneText(world, BaseScene(), "player_base.json", error);
        EXPECT_TRUE(loaded) << error;
        // The second text goes into the same world, next to the base scene, and only if that one
        // loaded; `loaded` is thus true only when every given text went in.
        if (loaded && !extra.empty()) {
            loaded = LoadSceneText(world, extra, "player_extra.json", error);
            EXPECT_TRUE(loaded) << error;
        }
    }
    void Frame() { world.Frame(kDt, kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The cast cuts off the fraction, so the added half rounds to the nearest frame: 0.12 s gives
    // 6.5 and runs 6 frames, even if the division comes out just under 6. Less than half a frame
    // runs none.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    // The path must exist in the loaded world: the expectation names a wrong one in the test
    // output but doesn't leave the function. Inactive objects can be asked for too, as the tests
    // do with the broom.
    GameObject& Object(const char* path) {
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // These accessors search again on each call, so they follow components added or replaced
    // between frames. The object and the component asked for must be there.
    Transform& player() { return Object("Player").transform(); }
    PlayerMovement& movement() { return *Object("Player").GetComponent<PlayerMovement>(); }
    Animator& animator() { return *Object("Player").GetComponent<Animator>(); }
    Stacker& books() { return *Object("Player/Books").GetComponent<Stacker>(); }
    Transform& bookHolder() { return Object("Player/Books/Holder").transform(); }

    /// Holds the on-screen joystick deflected by `dir` (x right, y up the screen; length <= 1), as a
    /// finger would; a zero `dir` lifts the finger.
    void Stick(Vec2 dir) {
        Input& input = world.GetOrCreate<Input>();
        const JoystickView view = input.joystickView();
        // Only an exact zero lifts the finger; a push however small keeps it down.
        if (dir == Vec2(0)) {
            input.PushPointer(1, view.center, PointerAction::Up);
            return;
        }
        // The finger goes down only if the joystick isn't held yet, so a second Stick call bends
        // the same push instead of starting a new one. All three events use pointer 1, which lets
        // the Up end what the Down began.
        if (!input.joystickView().active) input.PushPointer(1, view.center, PointerAction::Down);
        // Screen y grows downwards while `dir` has y up, hence the minus: with centre (100, 100)
        // and radius 50, a push of (0, 1) puts the finger at (100, 50).
        input.PushPointer(1, view.center + Vec2(dir.x, -dir.y) * view.radius, PointerAction::Move);
    }

    // Matches any part of the text, with case, and counts warnings alone, not errors. An empty
    // string counts every warning.
    int Warnings(const std::string& containing) const {
        int n = 0;
        for (const LogLine& l : log)
            if (l.level == LogLevel::Warning && l.text.find(containing) != std::string::npos) ++n;
        return n;
    }

    // The store outlives the world, so anything the world saves while it goes still has somewhere to go.
    MemorySaveStore store;
    // Takes the address of `store`, so it must stay below it. Members are destroyed in reverse
    // order: first the world, then the capture, then this scope, and the store last.
    CurrentSaveStore::Scope saves{&store};
    // Stands before `world` so that it is already there while the scenes load and still there
    // while the world is destroyed.
    LogCapture capture;
    std::vector<LogLine>& log = capture.lines;
    World world;
    bool loaded = false;
};

}  // namespace player_test
