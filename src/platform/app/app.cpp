#include "platform/app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.h"
#include "platform/app/window_sdl.h"
#include "platform/audio/sound_file.h"
#include "platform/file_write.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/log.h"
#include "platform/render/screenshot.h"
#include "platform/save/current_save_store.h"
#include "platform/save/open_save_store.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"

namespace fs = std::filesystem;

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
    fs::create_directories(dir, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    const std::string probe = dir + "/.write-test";
    FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        reason = "cannot create files there";
        return false;
    }
    std::fclose(f);
    fs::remove(probe, ec);
    return true;
}

bool WriteJson(const std::string& path, const nlohmann::json& j, std::string& error) {
    // Names from the game are UTF-8; a stray byte becomes U+FFFD instead of an exception.
    return WriteWholeFile(path, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                          error);
}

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
    cli.AddString("--report", "FILE.json", "write what the run did: frames, times, per-phase timing",
                  &o.report);
    cli.AddString("--dump", "FILE.json", "write every object, its pose and its components at the end",
                  &o.dump);
    cli.AddString("--screenshot", "FILE.png", "draw the last frame offscreen and write it as a PNG",
                  &shot.file);
    cli.AddCheckedValue("--screenshot-size", "WxH",
                        "size of the --screenshot picture in pixels (default 1280x720)",
                        [&shot](const std::string& v, std::string& why) {
                            why = "want WxH, each side from 1 to 8192";
                            return ParseImageSize(v, shot.width, shot.height);
                        });
    cli.AddCheckedValue("--input", "SCRIPT", "timed input, e.g. \"hold W 1.5-3; press F1 4; tap 0.9 0.15 5\"",
                        [&script](const std::string& v, std::string& why) { return script.Parse(v, why); });
}

}  // namespace

int RunApp(int argc, const char* const* argv, const AppHooks& hooks) {
    const auto processStart = SteadyClock::now();
    RunOptions options;
    ScreenshotOptions shot;
    InputScript script;
    const AppIdentity& id = hooks.identity;
    const char* app = id.name.c_str();  // prefixes every error line
    CommandLine cli(id.name);
    AddEngineFlags(cli, id, options, shot, script);
    if (hooks.addFlags) hooks.addFlags(cli);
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
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir(id.dataDirStem);
    if (options.assetsDir.empty()) {
        const char* env = id.assetsVariable.empty() ? nullptr : std::getenv(id.assetsVariable.c_str());
        options.assetsDir = env && *env ? env : id.defaultAssetsDir;
    }
    std::string reason;
    if (!PrepareDataDir(options.dataDir, reason)) {
        std::fprintf(stderr, "%s: data dir %s is not usable: %s\n", app, options.dataDir.c_str(),
                     reason.c_str());
        return 1;
    }
    Log::OpenFile(options.dataDir + "/game.log");

    OpenedSaveStore opened = OpenSaveStore(options.dataDir);
    if (!opened.store) {
        std::fprintf(stderr, "%s: %s\n", app, opened.error.c_str());
        return 1;
    }
    std::unique_ptr<SaveStore> saves = std::move(opened.store);
    CurrentSaveStore::Scope currentSaves(saves.get());

    RegisterPlatformTypes();
    if (hooks.registerTypes) hooks.registerTypes();

    World world;
    world.random().Seed(static_cast<uint64_t>(options.seed));
    world.GetOrCreate<Analytics>().OpenDataDir(options.dataDir);
    AppContext ctx{options, world, *saves};
    if (hooks.beforeRun) {
        int code = hooks.beforeRun(ctx);
        if (code >= 0) return code;
    }
    if (!options.headless && !DisplayAvailable()) {
        std::fprintf(stderr, "%s: no display found; run with --headless (or ./run web for the browser)\n",
                     app);
        return 1;
    }

    ProjectSettings settings;
    if (!LoadProjectSettings(options.assetsDir, settings, error)) {
        std::fprintf(stderr, "%s: %s\n", app, error.c_str());
        return 1;
    }
    InstallAssetLoaders(world, options.assetsDir, settings);
    if (!InstallSounds(world, options.assetsDir, error)) {
        std::fprintf(stderr, "%s: %s\n", app, error.c_str());
        return 1;
    }
    std::string scene = options.scene;
    if (scene.empty()) {
        if (settings.scenes.empty()) {
            std::fprintf(stderr, "%s: %s/scenes/index.json lists no scenes\n", app,
                         options.assetsDir.c_str());
            return 1;
        }
        scene = settings.scenes.front();
    } else if (std::find(settings.scenes.begin(), settings.scenes.end(), scene) == settings.scenes.end()) {
        std::fprintf(stderr, "%s: unknown scene '%s' (index.json lists:", app, scene.c_str());
        for (auto& s : settings.scenes) std::fprintf(stderr, " %s", s.c_str());
        std::fprintf(stderr, ")\n");
        return 1;
    }
    if (!world.LoadSceneNow(scene, error)) {
        std::fprintf(stderr, "%s: %s\n", app, error.c_str());
        return 1;
    }

    // Windowed: one frame per vsync, timed by the clock. Headless: fixed dt, real time simulated by the same
    // step, as fast as the machine goes.
    std::unique_ptr<SdlWindow> window;
    if (!options.headless) {
        WindowSettings windowSettings;
        windowSettings.title = id.windowTitle;
        window = SdlWindow::Open(world, windowSettings, error);
        if (!window) {
            std::fprintf(stderr, "%s: %s; run with --headless (or ./run web for the browser)\n", app,
                         error.c_str());
            return 1;
        }
    } else if (!shot.file.empty()) {
        world.GetOrCreate<Input>().SetScreenSize(shot.width, shot.height);  // the UI lays out for the picture
    }
    if (options.headless && options.seconds < 0 && options.frames < 0) options.seconds = 10;
    float dt = static_cast<float>(options.dt);
    const auto loopStart = SteadyClock::now();
    double firstFrameMs = -1;
    long frames = 0;
    while (true) {
        if (options.frames >= 0 && frames >= options.frames) break;
        if (options.seconds >= 0 && world.clock().time + 1e-9 >= options.seconds) break;
        if (window && !window->BeginFrame(dt)) break;
        script.Feed(world.GetOrCreate<Input>(), world.clock().time);
        world.Frame(dt, dt);
        if (window) window->EndFrame();
        ++frames;
        if (firstFrameMs < 0)
            firstFrameMs =
                std::chrono::duration<double, std::milli>(SteadyClock::now() - processStart).count();
        if (hooks.afterFrame) hooks.afterFrame(ctx);
        if (!world.fatalError().empty()) {
            std::fprintf(stderr, "%s: %s\n", app, world.fatalError().c_str());
            return 1;
        }
    }
    const double wall = std::chrono::duration<double>(SteadyClock::now() - loopStart).count();

    if (!options.report.empty()) {
        nlohmann::json report;
        report["frames"] = frames;
        report["game_seconds"] = world.clock().time;
        report["real_seconds"] = world.clock().realTime;
        report["wall_seconds"] = wall;
        report["first_frame_ms"] = firstFrameMs;
        report["scene"] = world.sceneName();
        report["seed"] = options.seed;
        nlohmann::json timing = nlohmann::json::object();
        for (int p = 0; p < kFramePhaseCount; ++p)
            timing[FramePhaseName(static_cast<FramePhase>(p))] =
                world.phaseMilliseconds()[static_cast<size_t>(p)];
        report["timing"] = timing;
        if (hooks.extendReport) hooks.extendReport(ctx, report);
        if (!WriteJson(options.report, report, error)) {
            std::fprintf(stderr, "%s: %s\n", app, error.c_str());
            return 1;
        }
    }
    if (!shot.file.empty() && !SaveScreenshot(world, shot, error)) {
        std::fprintf(stderr, "%s: %s\n", app, error.c_str());
        return 1;
    }
    if (!options.dump.empty() && !WriteJson(options.dump, DumpWorld(world), error)) {
        std::fprintf(stderr, "%s: %s\n", app, error.c_str());
        return 1;
    }
    return 0;
}
