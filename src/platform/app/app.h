// A game executable's engine half: command line, data dir, log, saves, sounds, scene start and the
// frame loop (headless here; a Window runs the same frame function once per displayed frame). The game
// names itself through its hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/app/cli.h"

class World;
class SaveStore;

struct RunOptions {
    std::string dataDir;     ///< where save.sqlite3, game.log and analytics.jsonl live
    std::string assetsDir;   ///< the folder holding scenes/ and templates/
    bool headless = false;   ///< no window; frames run as fast as they can
    double seconds = -1;     ///< stop after this much game time [s] (-1: not set)
    long frames = -1;        ///< stop after this many frames (-1: not set)
    double dt = 1.0 / 60.0;  ///< fixed frame duration of headless runs [s] [Limit: (0, 1]]
    long seed = 1;           ///< seed of the world's random numbers
    std::string scene;       ///< start scene by name; empty: build index 0
    std::string report;      ///< write a JSON report of the run here (and its chart beside it, by the game)
    std::string record;      ///< write the session's input here as a replayable input script
    std::string dump;        ///< write the scene as it stands at the end here
};

/// What a run has at hand once the engine is up.
struct AppContext {
    RunOptions& options;
    World& world;
    SaveStore& saves;
    /// Set by a hook (a bot that has played what it came for): the run ends after this frame.
    bool stop = false;
};

/// What the game calls itself: the engine knows no game.
struct AppIdentity {
    /// The program: --help's first line and the prefix of every error line.
    std::string name = "game";
    /// The desktop window's title.
    std::string windowTitle = "Game";
    /// Default data dir: $XDG_DATA_HOME/<stem>, else ~/.local/share/<stem>, else ./.<stem>.
    std::string dataDirStem = "game";
    /// Environment variable naming the assets folder; empty: none.
    std::string assetsVariable;
    /// The assets folder when neither --assets nor the variable names one.
    std::string defaultAssetsDir = "assets";
};

/// The game's hooks into the engine's start-up and run.
struct AppHooks {
    AppIdentity identity;
    /// Adds the game's own flags to the parser.
    std::function<void(CommandLine&)> addFlags;
    /// Registers the game's component and record types.
    std::function<void()> registerTypes;
    /// Runs after the data dir, the log and the save store are ready, before the first scene loads.
    /// Return an exit code to stop there (for example after --clear-save), or -1 to go on.
    std::function<int(AppContext&)> beforeRun;
    /// Runs after every frame (bots, screenshots).
    std::function<void(AppContext&)> afterFrame;
    /// Adds the game's own entries to the --report file.
    std::function<void(AppContext&, nlohmann::json&)> extendReport;
};

/// Parses the command line, starts the engine and runs until the run ends. Returns the exit code:
/// 0 success, 1 a bad file, scene or data dir (one line on stderr), 2 a bad flag.
int RunApp(int argc, const char* const* argv, const AppHooks& hooks);

/// $XDG_DATA_HOME/<stem>, else ~/.local/share/<stem>, else ./.<stem>.
std::string DefaultDataDir(const std::string& stem);
/// Registers the engine's own component types (shapes, colliders, audio sources, ...).
void RegisterPlatformTypes();
