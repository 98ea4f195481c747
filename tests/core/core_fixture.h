// Shared set-up for the game-core tests: registered types, a fresh memory save store and captured log
// lines.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/register_core_types.h"
#include "core/register_tutorial_types.h"
#include "core/save_system_manager.h"
#include "core/tutorial_controller.h"
#include "core/ui_controller.h"
#include "feedback/vabo_events_manager.h"
#include "platform/app/app.h"
#include "platform/log.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/ui_types.h"
#include "presentation/register_presentation_types.h"
#include "support/game_sounds.h"
#include "support/log_capture.h"

/// A game manager with 5 money and a HUD whose money counter is Hud/Money/Text (and a hidden text).
inline constexpr const char* kMoneyHudScene = R"({ "objects": [
  { "name": "Managers", "components": [
    { "type": "GameManager", "resourcesManager": { "moneyCount": 5 },
      "audioManager": { "sounds": [ { "name": "theme", "clip": "music" } ] } },
    { "type": "UIController", "inGamePanel": "Hud" } ] },
  { "name": "Hud", "components": [ { "type": "InGamePanel", "money_MaterialHudBox": "Hud/Money" } ],
    "children": [
      { "name": "Money", "components": [ { "type": "MaterialHudBox", "countTxt": "Hud/Money/Text" } ],
        "children": [ { "name": "Text", "components": [ { "type": "UiText" } ] } ] },
      { "name": "Hidden", "active": false, "components": [ { "type": "UiText", "text": "secret" } ] } ] }
] })";

/// Parses `args` (argv, program name first) with the hooks' flags and runs their beforeRun.
inline int ParseAndRunBeforeRun(AppHooks& hooks, AppContext& ctx, std::vector<const char*> args) {
    CommandLine cli("school");
    hooks.addFlags(cli);
    std::string error;
    // EXPECT is used because ASSERT cannot return from a function with a result; beforeRun
    // therefore still runs after a failed parse.
    EXPECT_EQ(cli.Parse(static_cast<int>(args.size()), args.data(), error), CommandLine::Result::Run)
        << error;
    return hooks.beforeRun(ctx);
}

inline void RegisterAllForCoreTests() {
    RegisterPlatformTypes();
    RegisterUiTypes();
    RegisterTutorialTypes();
    RegisterCoreTypes();
    RegisterPresentationTypes();
}

class CoreTest : public testing::Test {
protected:
    CoreTest() : saves_(&store) {
        RegisterAllForCoreTests();
        InstallGameSounds(world);
        SaveSystemManager::saveSystemEnabled = true;
    }
    ~CoreTest() override { SaveSystemManager::saveSystemEnabled = true; }

    void Load(const std::string& json) {
        std::string error;
        ASSERT_TRUE(LoadSceneText(world, json, "test.json", error)) << error;
    }
    /// A new world on the same store, as after quitting and starting the game again.
    void Restart() {
        world.~World();
        new (&world) World();
    }
    void Frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) world.Frame(dt, dt);
    }
    /// Runs `seconds` of game time in frames of `dt`.
    void Seconds(float seconds, float dt = 1 / 60.0f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
    /// Runs frames of `dt` until `done` holds or `seconds` have passed; false on the time-out.
    template <class F>
    bool RunUntil(F done, float seconds, float dt = 1 / 60.0f) {
        for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
            if (done()) return true;
            world.Frame(dt, dt);
        }
        return done();
    }
    GameObject* Find(const char* path) const { return world.Find(path); }
    bool Active(const char* path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string Text(const char* path) const {
        GameObject* o = Find(path);
        UiText* t = o ? o->GetComponent<UiText>() : nullptr;
        return t ? t->text : "<none>";
    }
    int Count(LogLevel level, const std::string& text) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const LogLine& l) { return l.level == level && l.text == text; }));
    }
    int CountLevel(LogLevel level) const {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const LogLine& l) { return l.level == level; }));
    }

    MemorySaveStore store;
    LogCapture capture;
    std::vector<LogLine>& log = capture.lines;
    World world;

private:
    // Declared after the store it points to, so it is destroyed first.
    CurrentSaveStore::Scope saves_;
};
