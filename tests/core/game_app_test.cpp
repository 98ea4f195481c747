// The game's app hooks: --clear-save, the debug keys and the HUD texts in the report.
#include <nlohmann/json.hpp>

#include "core_fixture.h"
#include "game_app.h"
#include "platform/input/input.h"

namespace {

// Calls the game's app hooks by hand: beforeRun with parsed arguments, afterFrame behind each
// world frame of a key press, and extendReport on a loaded scene. The hooks reach the fixture's
// world and store through ctx, so a key pushed into the world's Input shows its effect in the
// store and the log. Keep options declared above ctx, which is built from it.
class GameAppTest : public CoreTest {
protected:
    GameAppTest() : ctx{options, world, store} {}
    int BeforeRun(std::vector<const char*> args) { return ParseAndRunBeforeRun(hooks, ctx, std::move(args)); }
    // Gives the key one frame down and one frame up, with the hook after both, so the next press
    // starts from a released key.
    void Press(Key k) {
        world.GetOrCreate<Input>().PushKey(k, true);
        world.Frame(1 / 60.0f, 1 / 60.0f);
        hooks.afterFrame(ctx);
        world.GetOrCreate<Input>().PushKey(k, false);
        world.Frame(1 / 60.0f, 1 / 60.0f);
        hooks.afterFrame(ctx);
    }

    AppHooks hooks = MakeGameHooks();
    RunOptions options;
    AppContext ctx;
};

TEST_F(GameAppTest, ClearSaveEmptiesTheStoreAndStopsTheRun) {
    store.SetInt("moneyCount", 40);
    // Without the flag the hook returns -1 and the save stays; with it the hook returns 0 and the
    // store is emptied.
    EXPECT_EQ(BeforeRun({"school"}), -1);
    EXPECT_TRUE(store.HasKey("moneyCount"));
    EXPECT_EQ(BeforeRun({"school", "--clear-save"}), 0);
    EXPECT_FALSE(store.HasKey("moneyCount"));
    EXPECT_EQ(Count(LogLevel::Info, "All Data Cleared!"), 1);
}

TEST_F(GameAppTest, DebugKeysAddMoneyAndClearTheSave) {
    Load(kMoneyHudScene);
    world.Frame(1 / 60.0f, 1 / 60.0f);
    ResourcesManager& r = GameManager::instance->resourcesManager;
    struct Case {
        Key key;
        int money;
    };
    // The totals run on from row to row: 5 + 100 = 105, + 1000 = 1105, + 10000 = 11105, and F1
    // leaves the money alone.
    for (const Case& c :
         {Case{Key::F3, 105}, Case{Key::F4, 1105}, Case{Key::F5, 11105}, Case{Key::F1, 11105}}) {
        Press(c.key);
        EXPECT_EQ(r.moneyCount, c.money);
        EXPECT_EQ(store.GetInt("moneyCount", 0), c.money);
    }
    Press(Key::F2);
    EXPECT_FALSE(store.HasKey("moneyCount"));
    EXPECT_EQ(Count(LogLevel::Info, "All Data Cleared!"), 1);
}

TEST_F(GameAppTest, DebugKeysAfterTheGameSceneIsGoneDoNothing) {
    Load(kMoneyHudScene);
    world.Frame(1 / 60.0f, 1 / 60.0f);
    // The next scene has no game manager.
    world.SetSceneLoader([](World&, const std::string&, std::string&) { return true; });
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("empty", error)) << error;
    Press(Key::F5);
    EXPECT_FALSE(store.HasKey("moneyCount"));
}

TEST_F(GameAppTest, ReportShowsEveryVisibleHudText) {
    Load(kMoneyHudScene);
    world.Frame(1 / 60.0f, 1 / 60.0f);
    GameManager::instance->resourcesManager.UpdateMoneyCount(1000);
    nlohmann::json report;
    hooks.extendReport(ctx, report);
    // 5 + 1000 = 1005 is shown as 1k. The whole object is compared, so the text under the inactive
    // Hidden object must be absent.
    EXPECT_EQ(report["hud"], nlohmann::json({{"Hud/Money/Text", "1k"}}));
}

}  // namespace
