// The F1 debug panel: shown and hidden by the key, its buttons doing what the debug keys do, and its
// frame-time read-out.
#include <chrono>
#include <string>

#include "../core/core_fixture.h"
#include "game_app.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_button.h"
#include "presentation/debug_panel.h"
#include "presentation/register_settings_types.h"

namespace {

// Makes the tick phase take at least spinMs.
class Spinner : public Component {
public:
    // At 0 the deadline is the moment the tick starts, so the spinner costs next to nothing.
    double spinMs = 0;

protected:
    void Tick() override {
        // Waits by polling the clock instead of sleeping, so the time is spent inside the tick
        // phase itself and never falls short of spinMs. The double-based duration keeps fractions
        // of a millisecond.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(spinMs);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

class DebugPanelTest : public CoreTest {
protected:
    // options is declared before ctx, so it is already constructed when ctx is built from it; keep
    // that order.
    DebugPanelTest() : ctx{options, world, store} {
        RegisterSettingsTypes();
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        ProjectSettings settings;
        std::string error;
        EXPECT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
        InstallAssetLoaders(world, assets, settings);
        Load(kMoneyHudScene);
        keys = &world.GetOrCreate<DebugPanelKeys>();
        world.Frame(kDt, kDt);
    }
    // Down in one frame, up in the next; the app's after-frame hook runs too, as in play.
    void Press(Key k) {
        // The second frame leaves the key up again, so the next Press of the same key is a new
        // press and not a held key.
        for (bool down : {true, false}) {
            world.GetOrCreate<Input>().PushKey(k, down);
            world.Frame(kDt, kDt);
            hooks.afterFrame(ctx);
        }
    }
    // Both pointer events are queued before a single frame, which must count them as one whole
    // click. The after-frame hook is not called, so a button has to do its work within
    // world.Frame. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Click(const std::string& button) {
        GameObject* go = world.Find("DebugPanel/Window/" + button);
        ASSERT_NE(go, nullptr) << button;
        Ui& ui = world.GetOrCreate<Ui>();
        ui.Refresh();
        const Vec2 at = go->GetComponent<UiRect>()->screenRect().center();
        ASSERT_EQ(ui.ButtonAt(at), go->GetComponent<UiButton>()) << button;
        world.GetOrCreate<Input>().PushPointer(kMousePointerId, at, PointerAction::Down);
        world.GetOrCreate<Input>().PushPointer(kMousePointerId, at, PointerAction::Up);
        world.Frame(kDt, kDt);
    }
    // A window that does not exist yet counts as hidden, which is the state before the first F1.
    bool PanelShown() {
        world.GetOrCreate<Ui>().Refresh();
        GameObject* window = world.Find("DebugPanel/Window");
        return window && window->GetComponent<UiRect>()->shown();
    }
    int Money() const { return GameManager::instance->resourcesManager.moneyCount; }
    // keys->panel() is null until F1 is first pressed, so call this only after that.
    DebugPanel& Panel() { return *keys->panel()->GetComponent<DebugPanel>(); }
    std::string Stats() { return world.Find("DebugPanel/Window/Stats")->GetComponent<UiText>()->text; }
    // The number after `label` in the read-out, or -1.
    double Reading(const std::string& label) {
        // The added newline lets a label on the first line match like the others. For "tick" the
        // search is for "\ntick ", and the number starts 4 + 2 characters after the match; stod
        // stops at whatever follows it.
        const std::string text = "\n" + Stats();
        const size_t at = text.find("\n" + label + " ");
        return at == std::string::npos ? -1 : std::stod(text.substr(at + label.size() + 2));
    }

    static constexpr float kDt = 1 / 60.0f;
    AppHooks hooks = MakeGameHooks();
    RunOptions options;
    AppContext ctx;
    DebugPanelKeys* keys = nullptr;
};

TEST_F(DebugPanelTest, F1ShowsAndHidesOnePanel) {
    EXPECT_EQ(keys->panel(), nullptr);
    EXPECT_FALSE(PanelShown());
    GameObject* first = nullptr;
    // Odd presses show the panel and even ones hide it. The object seen after the first press must
    // come back each time, so hiding keeps it.
    for (bool shown : {true, false, true, false, true}) {
        Press(Key::F1);
        EXPECT_EQ(PanelShown(), shown);
        if (!first) first = keys->panel();
        EXPECT_EQ(keys->panel(), first);
    }
    int panels = 0;
    world.ForEachObject([&](GameObject& o) { panels += o.name == "DebugPanel"; });
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(Money(), 5);
    EXPECT_EQ(CountLevel(LogLevel::Warning), 0);
}

TEST_F(DebugPanelTest, ButtonsDoWhatTheDebugKeysDo) {
    Press(Key::F1);
    struct Case {
        const char* button;
        Key key;
        int added;
    };
    for (const Case& c :
         {Case{"Add100", Key::F3, 100}, Case{"Add1000", Key::F4, 1000}, Case{"Add10000", Key::F5, 10000}}) {
        SCOPED_TRACE(c.button);
        int before = Money();
        Click(c.button);
        EXPECT_EQ(Money(), before + c.added);
        // A missing key would read as 0, which cannot match, as at least 100 has just been added.
        EXPECT_EQ(store.GetInt("moneyCount", 0), Money());
        EXPECT_EQ(Text("Hud/Money/Text"), GameManager::PriceShow(Money()));
        before = Money();
        Press(c.key);
        EXPECT_EQ(Money(), before + c.added);
    }
    Click("ClearSave");
    EXPECT_FALSE(store.HasKey("moneyCount"));
    EXPECT_EQ(Count(LogLevel::Info, "All Data Cleared!"), 1);
    // Gives F2 something to clear; without it the next check would hold even if the key did
    // nothing.
    store.SetInt("moneyCount", 3);
    Press(Key::F2);
    EXPECT_FALSE(store.HasKey("moneyCount"));
    EXPECT_EQ(Count(LogLevel::Info, "All Data Cleared!"), 2);
}

TEST_F(DebugPanelTest, ReadOutShowsTheFrameRateAndEachPhaseAveraged) {
    Spinner* spinner = world.CreateObject("Spinner")->AddComponent<Spinner>();
    spinner->spinMs = 3;
    Press(Key::F1);
    // The frame rate follows this step, 1 / 0.1 = 10.0 fps, while the phase times are really
    // measured: the spinner's 3 ms show up under "tick".
    const float dt = 0.1f;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.Frame(dt, dt);
    };
    frames(6);  // a baseline frame, then 0.5 s
    ASSERT_EQ(Panel().readOuts(), 1);
    EXPECT_NE(Stats().find("10.0 fps"), std::string::npos) << Stats();
    for (int p = 0; p < kFramePhaseCount; ++p)
        EXPECT_GE(Reading(FramePhaseName(static_cast<FramePhase>(p))), 0) << Stats();
    EXPECT_NE(Stats().find("pool 0 copies, 0 in use, 0 grown"), std::string::npos) << Stats();
    const double busyTick = Reading("tick");
    EXPECT_GE(busyTick, 3.0) << Stats();

    // Hidden, it measures nothing; shown again, the busy frames it missed do not leak into its average.
    Press(Key::F1);
    // Two seconds of frames, enough for several read-outs if the hidden panel were still
    // measuring.
    frames(20);
    EXPECT_EQ(Panel().readOuts(), 1);
    spinner->spinMs = 0;
    Press(Key::F1);
    frames(6);
    ASSERT_EQ(Panel().readOuts(), 2);
    EXPECT_NE(Stats().find("10.0 fps"), std::string::npos) << Stats();
    EXPECT_LT(Reading("tick"), busyTick) << Stats();
}

}  // namespace
