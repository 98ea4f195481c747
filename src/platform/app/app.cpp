/*
 * Takes the program from its command line to its exit code. RunApp makes one AppRun, calls Start,
 * then Frame until it returns false, then Finish. Start's steps build on each other: the parsed
 * options name the data dir, the save store opens in it, the store and the world go into the
 * context handed to the game's hooks, and the scene loads before a window opens. With a window,
 * the window calls Frame; without one, a plain loop does. Options, context and world are shared by
 * the steps as members, so Frame and Finish need a Start that returned kGoOn.
 */
#include "platform/app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.h"
#include "platform/app/window.h"
#include "platform/audio/sound_file.h"
#include "platform/file_write.h"
#include "platform/input/input.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/log.h"
#include "platform/render/screenshot.h"
#include "platform/save/current_save_store.h"
#include "platform/save/kept_files.h"
#include "platform/save/open_save_store.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"

namespace fs = std::filesystem;

// The first variable that is set and not empty wins. For the stem "game", XDG_DATA_HOME=/data
// gives /data/game, HOME=/home/u alone gives /home/u/.local/share/game, and neither gives .game in
// the working directory.
std::string DefaultDataDir(const std::string& stem) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + stem;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + stem;
    return "." + stem;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Creates the dir and proves it takes a file; the reason on failure.
bool PrepareDataDir(const std::string& dir, std::string& reason) {
    std::error_code ec;
    // Its return value is false for a dir that already exists, so success is read from ec instead.
    fs::create_directories(dir, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    // An existing dir gives no error above even when it is read-only; creating a file shows the
    // difference.
    const std::string probe = dir + "/.write-test";
    FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        reason = "cannot create files there";
        return false;
    }
    std::fclose(f);
    // Passing ec keeps a failed removal from throwing; the dir has already taken the file, so the
    // result is ignored.
    fs::remove(probe, ec);
    return true;
}

bool WriteJson(const std::string& path, const nlohmann::json& j, std::string& error) {
    // Names from the game are UTF-8; a stray byte becomes U+FFFD instead of an exception.
    return WriteWholeFile(path, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                          error);
}

// A value naming an existing file is read as the script; anything else is the script itself.
bool ParseInputArgument(const std::string& value, InputScript& script, std::string& why) {
    // With ec, a value the file system cannot even look up counts as "not a file" instead of
    // throwing, and is parsed as a script.
    std::error_code ec;
    // A space, semicolon or newline settles it without looking at the disk: "hold W 1.5-3" is
    // parsed directly, and so is a path with a space in it.
    if (value.find_first_of(" ;\n") != std::string::npos || !fs::is_regular_file(value, ec))
        return script.Parse(value, why);
    std::ifstream in(value, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // This catches a file that did not open. An empty file passes: copying no characters marks
    // text as failed, not in, and Parse gets an empty string.
    if (!in) {
        why = "cannot read " + value;
        return false;
    }
    if (script.Parse(text.str(), why)) return true;
    // The parser knows just the text, so the file's name is put in front of its reason.
    why = value + ": " + why;
    return false;
}

// The command line keeps pointers and references to o, shot and script and fills them during
// Parse, so all three must outlive that call. AppRun passes its own members.
void AddEngineFlags(CommandLine& cli, const AppIdentity& id, RunOptions& o, ScreenshotOptions& shot,
                    InputScript& script) {
    cli.AddString("--data-dir", "DIR",
                  "where saves, the log and analytics go (default: " + DefaultDataDir(id.dataDirStem) + ")",
                  &o.dataDir);
    cli.AddString("--assets", "DIR", "the assets folder (default: the source tree's assets/)", &o.assetsDir);
    cli.AddFlag("--headless", "run without a window, as fast as possible", &o.headless);
    cli.AddDouble("--seconds", "N", "stop after N seconds of game time (headless default: 10)", &o.seconds, 0,
                  1e7);
    cli.AddInt("--frames", "N", "stop after N frames", &o.frames, 0, 1000000000L);
    cli.AddDouble("--dt", "S", "fixed frame duration of a headless run in seconds (default 1/60)", &o.dt,
                  1e-4, 1);
    cli.AddInt("--seed", "N", "seed of the random numbers (default 1)", &o.seed, 0, 0x7fffffffL);
    cli.AddString("--scene", "NAME", "start in this scene instead of build index 0", &o.scene);
    cli.AddString("--report", "FILE.json",
                  "write what the run did as JSON (wall-clock figures under \"timing\")", &o.report);
    cli.AddString("--dump", "FILE.json", "write every object, its pose and its components at the end",
                  &o.dump);
    cli.AddString("--screenshot", "FILE.png", "draw the last frame offscreen and write it as a PNG",
                  &shot.file);
    cli.AddCheckedValue("--screenshot-size", "WxH",
                        "size of the --screenshot picture in pixels (default 1280x720)",
                        [&shot](const std::string& v, std::string& why) {
                            // Set before the test, so the reason is in place whenever
                            // ParseImageSize returns false.
                            why = "want WxH, each side from 1 to 8192";
                            return ParseImageSize(v, shot.width, shot.height);
                        });
    cli.AddCheckedValue(
        "--input", "SCRIPT|FILE",
        "timed input, e.g. \"hold W 1.5-3; press F1 4; tap 0.9 0.15 5\", or a file of it "
        "(as --record writes)",
        [&script](const std::string& v, std::string& why) { return ParseInputArgument(v, script, why); });
    cli.AddString("--record", "FILE",
                  "write the session's input and frame durations as a script --input replays", &o.record);
}

// One run of the program, step by step: the command line, the data dir and its services, the start scene,
// the window, the frames, and what is written at the end. Each step returns an exit code, or kGoOn.
class AppRun {
public:
    // Negative, so it cannot be mistaken for an exit code: 0 ends the run too, as after printing
    // the help.
    static constexpr int kGoOn = -1;

    // The clock starts here, before the command line is parsed, so first_frame_ms covers the whole
    // start-up.
    explicit AppRun(const AppHooks& hooks) : hooks_(hooks), processStart_(SteadyClock::now()) {}

    int Start(int argc, const char* const* argv) {
        int code = ParseCommandLine(argc, argv);
        if (code == kGoOn) code = OpenDataDir();
        if (code == kGoOn) code = StartWorld();
        if (code == kGoOn) code = LoadStartScene();
        if (code == kGoOn) code = OpenOutput();
        return code;
    }

    /// One frame; false when the run is over (its end condition, a closed window or a fatal error).
    bool Frame() {
        // A negative limit means none. With --frames 0 the run ends before its first frame, and
        // the report then shows first_frame_ms as -1.
        if (options_.frames >= 0 && frames_ >= options_.frames) return false;
        // Rounding can leave the clock a hair under the limit. At 9.9999999999 of 10 seconds the
        // margin ends the run here; without it one more frame would run.
        if (options_.seconds >= 0 && world_->clock().time + 1e-9 >= options_.seconds) return false;
        if (window_ && !window_->BeginFrame(dt_)) return false;
        // Headless frames take their length from the script by frame index, with --dt handed over
        // as the fallback, so a recorded session can replay with its own durations.
        if (!window_) dt_ = script_.FrameDuration(frames_, static_cast<float>(options_.dt));
        // Read before the world's frame moves the clock. Feed and Capture both get this value, so
        // input is recorded against the same time at which a replay feeds it.
        const double frameStart = world_->clock().time;
        Input& input = world_->GetOrCreate<Input>();
        script_.Feed(input, frameStart);
        world_->Frame(dt_, dt_);
        recorder_.Capture(input, frameStart, dt_);
        if (window_) window_->EndFrame();
        ++frames_;
        // Negative means not measured yet. It is taken after EndFrame, so the first frame's
        // drawing counts.
        if (firstFrameMs_ < 0)
            firstFrameMs_ =
                std::chrono::duration<double, std::milli>(SteadyClock::now() - processStart_).count();
        // Runs before the checks below, so a hook that sets stop ends the run with this frame,
        // which is already counted in frames_.
        if (hooks_.afterFrame) hooks_.afterFrame(*ctx_);
        // With exitCode_ set, Finish returns 1 at once and writes no report, screenshot or dump.
        if (!world_->fatalError().empty()) {
            std::fprintf(stderr, "%s: %s\n", app(), world_->fatalError().c_str());
            exitCode_ = 1;
            return false;
        }
        return !ctx_->stop;
    }

    /// Writes the report, the screenshot and the dump; the run's exit code.
    int Finish() {
        if (exitCode_ != 0) return exitCode_;
        // Taken before the files below are written, so their cost stays out of the timing figures.
        const double wall = std::chrono::duration<double>(SteadyClock::now() - loopStart_).count();
        std::string error;
        // The outputs go one after another and the first failure ends the step: if the report
        // cannot be written, neither screenshot nor dump is tried.
        if (!recorder_.Close(error)) return Fail(error);
        if (!options_.report.empty() && !WriteJson(options_.report, Report(wall), error)) return Fail(error);
        if (!shot_.file.empty() && !SaveScreenshot(*world_, shot_, error)) return Fail(error);
        if (!options_.dump.empty() && !WriteJson(options_.dump, DumpWorld(*world_), error))
            return Fail(error);
        return 0;
    }

    // Null in a headless run, which is how RunApp chooses its loop. AppRun keeps ownership.
    Window* window() const { return window_.get(); }

private:
    // The game's name for the program: every error line starts with it.
    const char* app() const { return hooks_.identity.name.c_str(); }

    int Fail(const std::string& error) const {
        std::fprintf(stderr, "%s: %s\n", app(), error.c_str());
        return 1;
    }

    // Returns 0 after printing the help and 2 for a bad command line, where later start-up
    // failures give 1. Defaults that depend on the environment are filled in after parsing, when
    // an empty string still means the flag was not given.
    int ParseCommandLine(int argc, const char* const* argv) {
        const AppIdentity& id = hooks_.identity;
        CommandLine cli(id.name);
        AddEngineFlags(cli, id, options_, shot_, script_);
        // The game's flags join the same command line, so they are parsed and shown in the help
        // together with the engine's.
        if (hooks_.addFlags) hooks_.addFlags(cli);
        std::string error;
        switch (cli.Parse(argc, argv, error)) {
            case CommandLine::Result::Help:
                std::fputs(cli.Help().c_str(), stdout);
                return 0;
            case CommandLine::Result::Error:
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            case CommandLine::Result::Run:
                break;
        }
        if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir(id.dataDirStem);
        // Order of choice: --assets, then the game's environment variable if it has one and it is
        // not empty, then the built-in default.
        if (options_.assetsDir.empty()) {
            const char* env = id.assetsVariable.empty() ? nullptr : std::getenv(id.assetsVariable.c_str());
            options_.assetsDir = env && *env ? env : id.defaultAssetsDir;
        }
        dt_ = static_cast<float>(options_.dt);
        return kGoOn;
    }

    // The data dir, the log in it and the save store.
    int OpenDataDir() {
        std::string reason;
        if (!PrepareDataDir(options_.dataDir, reason)) {
            std::fprintf(stderr, "%s: data dir %s is not usable: %s\n", app(), options_.dataDir.c_str(),
                         reason.c_str());
            return 1;
        }
        KeptFiles::Restore(options_.dataDir);
        Log::OpenFile(options_.dataDir + "/game.log");
        OpenedSaveStore opened = OpenSaveStore(options_.dataDir);
        if (!opened.store) return Fail(opened.error);
        saves_ = std::move(opened.store);
        // The scope gets a bare pointer, so saves_ must stay put and outlive it; the member order
        // sees to that.
        currentSaves_.emplace(saves_.get());
        return kGoOn;
    }

    // The registered types, the world and the game's own start-up.
    int StartWorld() {
        RegisterPlatformTypes();
        // Types are registered before the world is made and before LoadStartScene loads a scene.
        if (hooks_.registerTypes) hooks_.registerTypes();
        world_ = std::make_unique<World>();
        world_->random().Seed(static_cast<uint64_t>(options_.seed));
        world_->GetOrCreate<Analytics>().OpenDataDir(options_.dataDir);
        ctx_.emplace(AppContext{options_, *world_, *saves_});
        if (hooks_.beforeRun) {
            // Zero or above ends the program with that code; a negative value goes on. This comes
            // before the display check and the scene, so a hook can do a job of its own and exit
            // on a machine without a display.
            const int code = hooks_.beforeRun(*ctx_);
            if (code >= 0) return code;
        }
        if (!options_.headless && !DisplayAvailable()) {
            std::fprintf(stderr, "%s: no display found; run with --headless (or ./run web for the browser)\n",
                         app());
            return 1;
        }
        return kGoOn;
    }

    // The project settings, the asset loaders and the scene named on the command line (or build index 0).
    int LoadStartScene() {
        ProjectSettings settings;
        std::string error;
        if (!LoadProjectSettings(options_.assetsDir, settings, error)) return Fail(error);
        // Loaders and sounds are installed before LoadSceneNow, so they are in place when the
        // scene loads.
        InstallAssetLoaders(*world_, options_.assetsDir, settings);
        if (!InstallSounds(*world_, options_.assetsDir, error)) return Fail(error);
        std::string scene = options_.scene;
        // With scenes A and B listed, no --scene starts A and "B" starts B. "b" matches neither,
        // as the comparison is exact, so the list is printed and the run ends with 1.
        if (scene.empty()) {
            if (settings.scenes.empty())
                return Fail(options_.assetsDir + "/scenes/index.json lists no scenes");
            scene = settings.scenes.front();
        } else if (std::find(settings.scenes.begin(), settings.scenes.end(), scene) ==
                   settings.scenes.end()) {
            std::fprintf(stderr, "%s: unknown scene '%s' (index.json lists:", app(), scene.c_str());
            for (auto& s : settings.scenes) std::fprintf(stderr, " %s", s.c_str());
            std::fprintf(stderr, ")\n");
            return 1;
        }
        if (!world_->LoadSceneNow(scene, error)) return Fail(error);
        return kGoOn;
    }

    // Windowed: one frame per vsync, timed by the clock. Headless: fixed dt, real time simulated by the same
    // step, as fast as the machine goes; the UI lays out for the screenshot's size.
    int OpenOutput() {
        if (!options_.headless) {
            std::string error;
            WindowSettings windowSettings;
            windowSettings.title = hooks_.identity.windowTitle;
            window_ = OpenWindow(*world_, windowSettings, error);
            if (!window_) {
                std::fprintf(stderr, "%s: %s; run with --headless (or ./run web for the browser)\n", app(),
                             error.c_str());
                return 1;
            }
        } else if (!shot_.file.empty()) {
            // Must come before the first frame, so that every frame is laid out at the picture's
            // size.
            world_->GetOrCreate<Input>().SetScreenSize(shot_.width, shot_.height);
        }
        // A script with frame durations (a recorded session) ends with its last frame.
        if (options_.headless && options_.seconds < 0 && options_.frames < 0) {
            if (script_.frameCount() > 0)
                options_.frames = script_.frameCount();
            else
                options_.seconds = 10;
        }
        if (!options_.record.empty()) {
            std::string error;
            // Needs the loaded scene for sceneName(). The seed and scene go into the text because
            // a replay has to start from the same ones.
            const std::string about =
                std::string("input of a ") + app() + " session, seed " + std::to_string(options_.seed) +
                ", scene " + world_->sceneName() + "; replay it with: " + app() + " --headless --seed " +
                std::to_string(options_.seed) + " --input FILE on a copy of the data dir";
            if (!recorder_.Open(options_.record, about, error)) return Fail(error);
        }
        // Start-up is over here, so wall_seconds and the rates measure the frames alone.
        loopStart_ = SteadyClock::now();
        return kGoOn;
    }

    nlohmann::json Report(double wallSeconds) {
        nlohmann::json report;
        report["frames"] = frames_;
        report["game_seconds"] = world_->clock().time;
        report["real_seconds"] = world_->clock().realTime;
        report["scene"] = world_->sceneName();
        report["seed"] = options_.seed;
        // Everything measured by the wall clock sits in "timing": the rest of a report is the same for
        // every run with the same seed, flags and data dir.
        nlohmann::json timing = nlohmann::json::object();
        timing["wall_seconds"] = wallSeconds;
        timing["first_frame_ms"] = firstFrameMs_;
        // The test avoids dividing by zero. 600 frames of 1/60 s done in 0.5 s give 20 here and
        // 1200 frames per wall second below.
        timing["game_seconds_per_wall_second"] = wallSeconds > 0 ? world_->clock().time / wallSeconds : 0.0;
        timing["frames_per_wall_second"] = wallSeconds > 0 ? static_cast<double>(frames_) / wallSeconds : 0.0;
        // The phase number serves as both the name's key and the array index, so FramePhase values
        // must run from 0 without gaps.
        for (int p = 0; p < kFramePhaseCount; ++p)
            timing[FramePhaseName(static_cast<FramePhase>(p))] =
                world_->phaseMilliseconds()[static_cast<size_t>(p)];
        report["timing"] = timing;
        // Called last, so the hook sees the finished report, timing included, and can add to it.
        if (hooks_.extendReport) hooks_.extendReport(*ctx_, report);
        return report;
    }

    const AppHooks hooks_;  // a copy: in a browser the run outlives the caller's hooks
    const SteadyClock::time_point processStart_;
    RunOptions options_;
    ScreenshotOptions shot_;
    InputScript script_;
    InputRecorder recorder_;
    // Members are destroyed from the bottom up: the window goes before the world it was opened on,
    // and the world, context and scope go before the store they were given. Keep this order when
    // adding members.
    std::unique_ptr<SaveStore> saves_;
    std::optional<CurrentSaveStore::Scope> currentSaves_;
    std::unique_ptr<World> world_;
    std::optional<AppContext> ctx_;
    std::unique_ptr<Window> window_;
    SteadyClock::time_point loopStart_;
    float dt_ = 1.0f / 60.0f;
    double firstFrameMs_ = -1;
    long frames_ = 0;
    int exitCode_ = 0;
};

}  // namespace

int RunApp(int argc, const char* const* argv, const AppHooks& hooks) {
    // Shared, because the frame callback below holds its own copy: when the page calls frames
    // after RunApp has returned, that copy keeps the run alive.
    auto run = std::make_shared<AppRun>(hooks);
    if (const int code = run->Start(argc, argv); code != AppRun::kGoOn) return code;
    Window* window = run->window();
    if (!window) {
        while (run->Frame()) {
        }
        return run->Finish();
    }
    window->RunFrames([run] { return run->Frame(); });
    // Finish is skipped here, since the frames are not over yet; on other platforms RunFrames has
    // come back after the last one.
    if (window->FramesRunAfterReturn()) return 0;  // the page calls the frames from now on
    return run->Finish();
}
