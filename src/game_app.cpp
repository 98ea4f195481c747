#include "game_app.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "autoplay/autoplay_app.h"
#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "game_types.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_texts.h"
#include "presentation/debug_panel.h"
#include "presentation/settings_service.h"
#include "report/play_report_hooks.h"

#ifndef SCHOOL_DEFAULT_ASSETS
#define SCHOOL_DEFAULT_ASSETS "assets"
#endif

namespace {
void HandleDebugKeys(World& world) {
    const Input& input = world.GetOrCreate<Input>();
    if (input.WasPressed(Key::F2)) SaveSystemManager::ClearAllData();
    const int add = input.WasPressed(Key::F3)   ? 100
                    : input.WasPressed(Key::F4) ? 1000
                    : input.WasPressed(Key::F5) ? 10000
                                                : 0;
    if (add == 0) return;
    if (GameManager* gm = GameManager::instance) {  // none on the splash scene
        if (add == 100)
            gm->resourcesManager.UpdateMoneyBy_100();
        else if (add == 1000)
            gm->resourcesManager.UpdateMoneyBy_1000();
        else
            gm->resourcesManager.UpdateMoneyBy_10000();
    }
}

// --- player settings file and the F1 debug panel -------------------------------------------------
// Both are world services: the settings reach each game manager once its sounds are set up, and F1
// is read in the Tick phase.
void StartSettingsAndDebugPanel(AppContext& ctx) {
    if (!ctx.options.dataDir.empty())
        ctx.world.GetOrCreate<GameSettings>().Open(ctx.options.dataDir + "/settings.json");
    ctx.world.GetOrCreate<DebugPanelKeys>();
}
// -------------------------------------------------------------------------------------------------
}  // namespace

AppHooks MakeGameHooks() {
    auto clearSave = std::make_shared<bool>(false);
    AppHooks hooks;
    hooks.identity.name = "school";
    hooks.identity.windowTitle = "School";
    hooks.identity.dataDirStem = "school";
    hooks.identity.assetsVariable = "SCHOOL_ASSETS";
    hooks.identity.defaultAssetsDir = SCHOOL_DEFAULT_ASSETS;
    hooks.addFlags = [clearSave](CommandLine& cli) {
        cli.AddFlag("--clear-save", "delete every saved value and exit", clearSave.get());
    };
    hooks.registerTypes = RegisterGameTypes;
    hooks.beforeRun = [clearSave](AppContext& ctx) -> int {
        if (!*clearSave) {
            StartSettingsAndDebugPanel(ctx);
            return -1;
        }
        SaveSystemManager::ClearAllData();
        return 0;
    };
    hooks.afterFrame = [](AppContext& ctx) { HandleDebugKeys(ctx.world); };
    hooks.extendReport = [](AppContext& ctx, nlohmann::json& report) {
        report["hud"] = ActiveUiTexts(ctx.world);
    };
    // Both wrap the hooks set above, so they come last.
    AddPlayReport(hooks);  // --report: play over game time, and its chart
    AddAutoplay(hooks);    // --autoplay: a bot plays as a person does
    return hooks;
}
