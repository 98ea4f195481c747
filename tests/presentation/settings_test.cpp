// The player's sound, music and vibration switches: HUD buttons, the manager toggles they drive, the
// settings file and its independence from the progress saves.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../core/core_fixture.h"
#include "game_app.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_button.h"
#include "presentation/register_settings_types.h"
#include "presentation/settings_file.h"
#include "presentation/settings_service.h"
#include "support/temp_dir.h"

namespace {

constexpr float kDt = 1 / 60.0f;

// The game scene's own HUD settings buttons, so the test follows the scene when it changes.
std::string SettingsButtonsOfTheGameScene() {
    const std::string file = std::string(SCHOOL_SOURCE_DIR) + "/assets/scenes/game.json";
    std::ifstream in(file);
    // Parsing without exceptions turns a missing or malformed file into a discarded value, for
    // which contains() is false. The lookup then ends in a null pointer and the failure below
    // names the file.
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    // The pointer returned points into scene, so it is good only while scene lives; the text is
    // dumped before the function returns.
    auto named = [](const nlohmann::json& objects, const char* name) -> const nlohmann::json* {
        if (!objects.is_array()) return nullptr;
        for (const nlohmann::json& o : objects)
            if (o.value("name", "") == name) return &o;
        return nullptr;
    };
    const nlohmann::json* hud = scene.contains("objects") ? named(scene.at("objects"), "HUD") : nullptr;
    const nlohmann::json* settings =
        hud && hud->contains("children") ? named(hud->at("children"), "Settings") : nullptr;
    EXPECT_NE(settings, nullptr) << file << " has no HUD/Settings object";
    // The bare object keeps the scene text valid JSON, so a test goes on to its own checks after
    // the failure above.
    return settings ? settings->dump() : "{\"name\": \"Settings\"}";
}

// Effects entry 0 ("pop"), music entry 1 ("theme"); the HUD before or after the managers.
std::string Scene(bool hudFirst, bool managersActive = true) {
    const std::string hud =
        std::string(R"({ "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [)") +
        SettingsButtonsOfTheGameScene() + "] }";
    // The two sounds share one clip but differ in volume, 0.8 and 0.5, so a check can tell which
    // source was changed or restored. With "active" false the managers stay off until a test
    // switches their object on.
    const std::string managers = std::string(R"({ "name": "Managers", "active": )") +
                                 (managersActive ? "true" : "false") + R"(, "components": [
    { "type": "GameManager",
      "hapticManager": { "haptics": [ { "name": "Upgrade", "power": 30 } ] },
      "audioManager": { "sounds": [
        { "name": "pop", "clip": "tone", "volume": 0.8, "loop": true },
        { "name": "theme", "clip": "tone", "volume": 0.5, "loop": true } ] } } ] })";
    return "{ \"objects\": [" + (hudFirst ? hud + "," + managers : managers + "," + hud) + "] }";
}

SettingsValues Values(bool sound, bool music, bool vibration) {
    SettingsValues v;
    v.sound = sound;
    v.music = music;
    v.vibration = vibration;
    return v;
}

// The read must succeed, so a missing or broken file fails here and cannot pass for one that holds
// the defaults.
SettingsValues FileValues(const std::string& path) {
    SettingsValues v;
    std::string why;
    EXPECT_EQ(ReadSettingsFile(path, v, why), SettingsRead::Read) << why;
    return v;
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the caller opens it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// One run of the game: the settings file opened as the app does, then the scene.
class GameRun {
public:
    GameRun(const std::string& settingsPath, const std::string& scene) {
        world.GetOrCreate<Audio>().clips().Add(
            AudioClip{"tone", std::vector<int16_t>(kClipSampleRate, 1000), true});
        auto rec = std::make_unique<RecordingHaptics>();
        // Taken before the move, because rec no longer holds the backend afterwards.
        haptics = rec.get();
        world.GetOrCreate<Haptics>().SetBackend(std::move(rec));
        if (!settingsPath.empty()) world.GetOrCreate<GameSettings>().Open(settingsPath);
        std::string error;
        EXPECT_TRUE(LoadSceneText(world, scene, "test.json", error)) << error;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    GameManager& gm() { return *world.Find("Managers")->GetComponent<GameManager>(); }
    // The sources are made by the manager's first tick, so run at least one frame with the
    // managers active before calling this.
    AudioSource& Source(int i) { return *gm().audioManager.sounds[static_cast<size_t>(i)].source; }
    std::string Label(const char* button) {
        return world.Find((std::string("HUD/Settings/") + button + "/Label").c_str())
            ->GetComponent<UiText>()
            ->text;
    }
    // A mouse click at the centre of the button's laid-out rect.
    void Click(const char* button) {
        GameObject* go = world.Find((std::string("HUD/Settings/") + button).c_str());
        ASSERT_NE(go, nullptr) << button;
        Ui& ui = world.GetOrCreate<Ui>();
        ui.Refresh();
        const Vec2 at = go->GetComponent<UiRect>()->screenRect().center();
        ASSERT_EQ(ui.ButtonAt(at), go->GetComponent<UiButton>()) << button;
        Input& input = world.GetOrCreate<Input>();
        input.PushPointer(kMousePointerId, at, PointerAction::Down);
        input.PushPointer(kMousePointerId, at, PointerAction::Up);
        Frames(1);
    }

    World world;
    // Not owned: the backend belongs to the world's Haptics, and this pointer is good only as long
    // as it stays there.
    RecordingHaptics* haptics = nullptr;
};

class SettingsTest : public CoreTest {
protected:
    // path is made from dir, so dir has to stay declared first.
    SettingsTest() : dir("settings"), path(dir.File("settings.json")) { RegisterSettingsTypes(); }
    int Warnings(const std::string& part) const {
        int n = 0;
        // The comparison adds 1 for each warning line that contains the given part, so a line
        // counts once however often the part occurs in it.
        for (const LogLine& l : log)
            n += l.level == LogLevel::Warning && l.text.find(part) != std::string::npos;
        return n;
    }

    TempDir dir;
    std::string path;
};

TEST_F(SettingsTest, EachButtonMutesOnlyWhatItsToggleMutesAndIsSaved) {
    GameRun run(path, Scene(true));
    run.Frames(1);
    run.gm().audioManager.PlayAudio("pop");
    run.Frames(1);
    struct Case {
        const char* button;
        float popVolume, themeVolume;
        bool vibrates;
        SettingsValues saved;
        const char* label;
    };
    // Each row is the state after its click on top of all the clicks before it, so the rows cannot
    // be reordered. Music off leaves (true, false, true), Vibration off then gives (true, false,
    // false), and Music on ends at (true, true, false).
    const Case cases[] = {
        {"Sound", 0, 0.5f, true, Values(false, true, true), "Sound: off"},
        {"Sound", 0.8f, 0.5f, true, Values(true, true, true), "Sound: on"},
        {"Music", 0.8f, 0, true, Values(true, false, true), "Music: off"},
        {"Vibration", 0.8f, 0, false, Values(true, false, false), "Vibration: off"},
        {"Music", 0.8f, 0.5f, false, Values(true, true, false), "Music: on"},
    };
    const Audio& audio = run.world.GetOrCreate<Audio>();
    for (const Case& c : cases) {
        run.Click(c.button);
        SCOPED_TRACE(c.label);
        EXPECT_FLOAT_EQ(run.Source(0).volume, c.popVolume);
        EXPECT_FLOAT_EQ(run.Source(1).volume, c.themeVolume);
        // With the mixer groups at gain 1, what is heard equals the source's own volume, so a mute
        // has to show in both numbers.
        EXPECT_FLOAT_EQ(run.Source(0).outputGain(), c.popVolume);
        EXPECT_FLOAT_EQ(run.Source(1).outputGain(), c.themeVolume);
        // The manager's toggles work on its own sources; the mixer groups (and so duplicates) stay as they
        // are.
        for (AudioGroup g : {AudioGroup::Music, AudioGroup::Effects}) {
            EXPECT_FALSE(audio.mixer().muted(g));
            EXPECT_FLOAT_EQ(audio.mixer().Gain(g), 1);
        }
        // Drops the calls of earlier rows, so the count below is that of this one PlayHaptic.
        run.haptics->calls.clear();
        run.gm().hapticManager.PlayHaptic("Upgrade");
        EXPECT_EQ(run.haptics->calls.size(), c.vibrates ? 1u : 0u);
        // Read right after the click's single frame, so the change has to be on disk by then and
        // not only when the game ends.
        EXPECT_EQ(FileValues(path), c.saved);
        EXPECT_EQ(run.Label(c.button), c.label);
    }
    EXPECT_EQ(CountLevel(LogLevel::Warning), 0);
}

TEST_F(SettingsTest, SwitchesSurviveARestart) {
    {
        GameRun first(path, Scene(true));
        first.Frames(2);
        first.Click("Sound");
        first.Click("Vibration");
    }
    // A new world, with the first one already destroyed, so the settings file is all that links
    // the two runs.
    GameRun second(path, Scene(true));
    second.Frames(1);
    AudioManager& audio = second.gm().audioManager;
    EXPECT_TRUE(audio.soundMuted());
    EXPECT_FALSE(audio.musicMuted());
    EXPECT_FLOAT_EQ(second.Source(0).volume, 0);
    EXPECT_FLOAT_EQ(second.Source(1).volume, 0.5f);
    EXPECT_FALSE(second.gm().hapticManager.hapticsEnabled);
    // The labels are read one frame later than the sources and flags above.
    second.Frames(1);
    EXPECT_EQ(second.Label("Sound"), "Sound: off");
    EXPECT_EQ(second.Label("Music"), "Music: on");
    EXPECT_EQ(second.Label("Vibration"), "Vibration: off");
    // The manager's own flags agree, so the next click really unmutes.
    second.Click("Sound");
    // This run began muted, yet unmuting gives back the 0.8 of the scene: the silent start must
    // not replace the volume to return to.
    EXPECT_FLOAT_EQ(second.Source(0).volume, 0.8f);
}

// Toggled before the manager's first tick, the flags would say muted over sources made at full volume.
TEST_F(SettingsTest, SavedSwitchesReachTheSourcesWhateverTheStartOrder) {
    std::string why;
    ASSERT_TRUE(WriteSettingsFile(path, Values(false, false, false), why)) << why;
    struct Case {
        bool hudFirst;
        int managersLateFrames;  // frames before the managers' object is switched on (0: on from the start)
    };
    // The HUD ahead of the managers, the managers ahead of the HUD, and managers that wake only
    // after the HUD has run three frames without them.
    for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, 3}}) {
        SCOPED_TRACE(testing::Message() << "hudFirst " << c.hudFirst << " late " << c.managersLateFrames);
        GameRun run(path, Scene(c.hudFirst, c.managersLateFrames == 0));
        if (c.managersLateFrames > 0) {
            run.Frames(c.managersLateFrames);
            run.world.Find("Managers")->SetActive(true);
        }
        run.Frames(1);  // the managers' first tick
        EXPECT_FLOAT_EQ(run.Source(0).volume, 0);
        EXPECT_FLOAT_EQ(run.Source(1).volume, 0);
        // The theme may be playing, as long as nothing of it is heard.
        EXPECT_FALSE(run.Source(1).IsPlaying() && run.Source(1).outputGain() > 0);
        EXPECT_TRUE(run.gm().audioManager.soundMuted());
        EXPECT_TRUE(run.gm().audioManager.musicMuted());
        EXPECT_FALSE(run.gm().hapticManager.hapticsEnabled);
        run.Frames(30);  // applied once, not again every frame
        EXPECT_TRUE(run.gm().audioManager.soundMuted());
    }
}

TEST_F(SettingsTest, ClearingProgressKeepsTheSettings) {
    AppHooks hooks;
    RunOptions options;
    // The app looks for settings.json in this directory, which makes it the same file as the
    // fixture's path.
    options.dataDir = dir.path();
    AppContext ctx{options, world, store};
    // Gives 0 for the start that only clears the save and -1 for a normal one. hooks is captured
    // by reference, so the hooks of the latest start are the ones whose afterFrame handles F2
    // further down.
    auto beforeRun = [&](std::vector<const char*> args) {
        hooks = MakeGameHooks();  // each start parses its own flags
        return ParseAndRunBeforeRun(hooks, ctx, std::move(args));
    };
    std::string why;
    // Sound and vibration are on by default, so having them off would reveal a file that was reset
    // or deleted along with the progress.
    ASSERT_TRUE(WriteSettingsFile(path, Values(false, true, false), why)) << why;
    store.SetInt("moneyCount", 40);

    EXPECT_EQ(beforeRun({"school", "--clear-save"}), 0);
    EXPECT_FALSE(store.HasKey("moneyCount"));
    EXPECT_EQ(FileValues(path), Values(false, true, false));

    // A normal start reads DIR/settings.json.
    EXPECT_EQ(beforeRun({"school"}), -1);
    EXPECT_EQ(world.GetOrCreate<GameSettings>().path(), path);
    EXPECT_EQ(world.GetOrCreate<GameSettings>().values(), Values(false, true, false));

    // F2 in play.
    store.SetInt("moneyCount", 40);
    world.GetOrCreate<Input>().PushKey(Key::F2, true);
    world.Frame(kDt, kDt);
    hooks.afterFrame(ctx);
    EXPECT_FALSE(store.HasKey("moneyCount"));
    EXPECT_EQ(FileValues(path), Values(false, true, false));
    // One from the --clear-save start and one from F2; the normal start between them adds none.
    EXPECT_EQ(Count(LogLevel::Info, "All Data Cleared!"), 2);
}

TEST_F(SettingsTest, MissingOrBrokenFileGivesTheDefaults) {
    struct Case {
        const char* name;
        std::string text;  // "<none>": no file; "<dir>": a directory where the file should be
        SettingsValues values;
        int warnings;
        bool setAside;  // the broken file is kept beside, as it was
    };
    const SettingsValues defaults;
    // The JSON is valid and trailing spaces are allowed, so the size alone makes this file bad: it
    // is over the limit by the 16 bytes of the object.
    const std::string tooLarge = "{\"sound\": false}" + std::string(kMaxSettingsBytes, ' ');
    // A broken file is refused as a whole: in "wrong kind" the good "sound": false is dropped
    // together with the bad "music". An older file is not broken: the switches it lacks take their
    // defaults and the unknown "volume" is ignored, without a warning.
    const Case cases[] = {
        {"missing", "<none>", defaults, 0, false},
        {"empty", "", defaults, 1, true},
        {"cut short", "{\"sound\": false", defaults, 1, true},
        {"not an object", "[false, false, false]", defaults, 1, true},
        {"wrong kind", "{\"sound\": false, \"music\": \"off\"}", defaults, 1, true},
        {"larger than a settings file", tooLarge, defaults, 1, true},
        {"directory", "<dir>", defaults, 1, false},
        {"older file", "{\"music\": false, \"volume\": 3}", Values(true, false, true), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the directory so that files set aside by an earlier case are not counted in this
        // one.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove_all(entry.path());
        if (c.text == "<dir>")
            std::filesystem::create_directory(path);
        else if (c.text != "<none>")
            WriteText(path, c.text);
        // The log belongs to the fixture and outlives each case, so it is cleared for the warning
        // counts to start from 0. The new World likewise brings a GameSettings that has opened
        // nothing yet.
        log.clear();
        World w;
        GameSettings& settings = w.GetOrCreate<GameSettings>();
        settings.Open(path);
        EXPECT_EQ(settings.values(), c.values);
        EXPECT_EQ(CountLevel(LogLevel::Warning), c.warnings);
        // Same number as the count of all warnings above, so no warning of another kind was
        // logged.
        EXPECT_EQ(Warnings("Settings file " + path + " is broken"), c.warnings);
        std::vector<std::string> asides;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("settings.json.corrupt-"))
                asides.push_back(entry.path().string());
        ASSERT_EQ(asides.size(), c.setAside ? 1u : 0u);
        if (c.setAside) {
            // The warning has to name the file the broken text was moved to, so the player can
            // find it.
            EXPECT_EQ(Warnings(asides[0]), 1);
            std::ifstream in(asides[0], std::ios::binary);
            // Compared inside EXPECT_TRUE so that a failure prints the short message and not the
            // whole oversized text. The stream is binary, so the bytes are compared as they are.
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == c.text)
                << "changed when set aside";
        }
        // A directory still stands at the path, so the write check is left out for this case.
        if (c.text == "<dir>") continue;
        // The next change writes a good file in its place.
        settings.Toggle(SettingKind::Vibration);
        // For the older file, (true, false, true) becomes (true, false, false): the toggle saves
        // all three switches, not just the changed one.
        SettingsValues expected = c.values;
        expected.vibration = !expected.vibration;
        EXPECT_EQ(FileValues(path), expected);
    }
}

TEST_F(SettingsTest, WritesGoThroughATempFileAndAFailedWriteKeepsTheRunGoing) {
    World w;
    GameSettings& settings = w.GetOrCreate<GameSettings>();
    settings.Open(path);
    settings.Toggle(SettingKind::Music);
    // No frame has run since the toggle, so Toggle itself writes the file.
    EXPECT_EQ(FileValues(path), Values(true, false, true));
    // A finished write leaves no temp file beside the settings.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(CountLevel(LogLevel::Warning), 0);

    // Nothing creates the "gone" directory, so a write to this path has to fail.
    const std::string nowhere = dir.File("gone/settings.json");
    // Opening a path with no file goes back to the defaults without a warning, so sound is on
    // before the toggle and the one warning below comes from the failed save.
    settings.Open(nowhere);
    settings.Toggle(SettingKind::Sound);
    // The switch changes for this run even though it could not be saved.
    EXPECT_FALSE(settings.IsOn(SettingKind::Sound));
    EXPECT_EQ(Warnings("Settings not saved"), 1);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
