// The game's real scenes from assets/ in a headless world: a memory save store, the log captured, and
// the same pointer input a finger gives. Cost: one world per instance; frames run as fast as they compute.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "platform/app/app.h"
#include "platform/audio/sound_file.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/ui_text.h"
#include "support/log_capture.h"

/// A world that loads scenes from the repository's assets, with a memory save store and the log captured.
class School {
public:
    static constexpr float kDt = 1.0f / 20.0f;  ///< [s] one frame

    School() {
        RegisterPlatformTypes();
        RegisterGameTypes();
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        ProjectSettings settings;
        std::string error;
        EXPECT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
        InstallAssetLoaders(world, assets, settings);
        EXPECT_TRUE(InstallSounds(world, assets, error)) << error;
    }
    bool Start(const char* scene) {
        std::string error;
        const bool ok = world.LoadSceneNow(scene, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    GameObject& Object(const char* path) {
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *world.Find("Managers");  // a missing object has failed the test already
    }
    Transform& player() { return Object("Player").transform(); }
    std::string Text(const char* path) {
        UiText* t = Object(path).GetComponent<UiText>();
        return t ? t->text : "<no text>";
    }
    bool Active(const char* path) { return Object(path).activeInHierarchy(); }
    /// Holds the on-screen joystick as a finger does: down at its centre, then moved by `dir` (x right,
    /// y up the screen) times its radius.
    void Stick(Vec2 dir) {
        Input& input = world.GetOrCreate<Input>();
        const JoystickView view = input.joystickView();
        if (!view.active) input.PushPointer(1, view.center, PointerAction::Down);
        input.PushPointer(1, view.center + Vec2(dir.x, -dir.y) * view.radius, PointerAction::Move);
    }
    void LiftFinger() {
        Input& input = world.GetOrCreate<Input>();
        input.PushPointer(1, input.joystickView().center, PointerAction::Up);
    }
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const LogLine& l : log)
            if (l.level == LogLevel::Warning || l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    MemorySaveStore store;
    CurrentSaveStore::Scope saves{&store};
    LogCapture capture;
    std::vector<LogLine>& log = capture.lines;
    World world;
};

/// True when the polyline `path` passes over the floor box from `min` to `max` (x, z), sampled every 2 %
/// of each leg.
inline bool PathCrosses(const std::vector<Vec3>& path, Vec2 min, Vec2 max) {
    for (size_t i = 1; i < path.size(); ++i)
        for (float t = 0; t <= 1; t += 0.02f) {
            const Vec3 p = path[i - 1] + (path[i] - path[i - 1]) * t;
            if (p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y) return true;
        }
    return false;
}
