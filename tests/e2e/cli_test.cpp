/*
 * Runs the school executable as a child process and checks its command line from outside: exit
 * code, captured text and the files left behind. Rejected flags are expected to exit with 2 and
 * one line, unusable files and directories with 1, and a log that cannot be opened with 0 and a
 * message. Tests that need files build them in temporary directories and keep their runs to a few
 * frames. EnvScope changes this process's own environment, so it has to be alive while RunSchool
 * starts the child.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "run_school.h"
#include "support/temp_dir.h"

namespace {

// Sets an environment variable for the scope (children inherit it) and puts the old value back.
class EnvScope {
public:
    // The old value is copied before setenv, because the pointer from getenv may not survive a
    // change to the environment.
    EnvScope(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        // Kept apart from old_ so that a variable set to an empty string comes back empty, while
        // one that was not set is removed again.
        had_ = std::getenv(name) != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvScope() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back twice, the first time while the other scope is still in
    // use.
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the scope; the string literals used here
    // do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Cli, HelpListsTheEngineAndGameFlagsAndExitsZero) {
    RunResult r = RunSchool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag :
         {"--data-dir", "--assets", "--headless", "--seconds", "--frames", "--dt", "--seed", "--scene",
          "--report", "--dump", "--screenshot", "--screenshot-size", "--input", "--clear-save", "--help"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Cli, BadFlagsExitTwoWithOneLineNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        // Text the error line must contain: mostly the flag, but the word itself for a stray
        // argument and the whole action for bad input.
        const char* mentions;
    };
    // Several values look valid to a careless parser. 4294967297 is 2^32 + 1 and would wrap to 1
    // in 32 bits, 2147483648 is one more than a signed 32-bit int holds, "nan" and "inf" parse as
    // floating-point numbers, and "1280x720x" is a good size with a character left over. The last
    // case carries a newline in an argument, which must not add a second line to the output.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seconds"}, "--seconds"},
        {{"--frames", "-3"}, "--frames"},
        {{"--dt", "0"}, "--dt"},
        {{"--headless=yes"}, "--headless"},
        {{"--input", "hold W 3-1"}, "bad input action 'hold W 3-1'"},
        {{"--screenshot-size", "0x720"}, "--screenshot-size"},
        {{"--screenshot-size", "4294967297x1"}, "--screenshot-size"},
        {{"--screenshot-size", "1280x720x"}, "--screenshot-size"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "1e30"}, "--seconds"},
        {{"--seconds=-1"}, "--seconds"},
        {{"--frames", "4294967297"}, "--frames"},
        {{"--frames", "0x10"}, "--frames"},
        {{"--dt", "inf"}, "--dt"},
        {{"--dt", "1.5"}, "--dt"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "2147483648"}, "--seed"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--scene", ""}, "--scene"},
        {{"--report"}, "--report"},
        {{"stray"}, "stray"},
        {{"--bogus", "line\nbreak"}, "--bogus"},
    };
    for (const Case& c : cases) {
        RunResult r = RunSchool(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions << ": " << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--help"), std::string::npos) << r.out;
        // Exactly one newline means one finished line: a pointer to --help, not the whole usage
        // text.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(Cli, BadFilesAndDirsAreSaidOnceNamingTheFileAndTheReason) {
    const TempDir dataDir("cli-data");
    const std::string& data = dataDir.path();
    const TempDir assetsDir("cli-assets");
    const std::string& assets = assetsDir.path();
    const TempDir logDir("cli-log");  // its game.log is a directory
    const std::string& logIsADir = logDir.path();
    WriteFile(assets + "/scenes/index.json", R"({"scenes": ["broken"], "layers": ["Default"]})");
    WriteFile(assets + "/scenes/broken.json",
              R"({"objects": [ {"name": "A", "components": [{"type": "Nope"}]} ]})");
    // A plain file where a parent directory is needed, so file/sub cannot be created as a data
    // dir.
    WriteFile(data + "/file", "x");
    std::filesystem::create_directory(logIsADir + "/game.log");
    const std::vector<std::string> run = {"--headless", "--frames", "1", "--data-dir", data};
    // Takes its list by value and puts the shared flags in front, so run stays unchanged for the
    // next case.
    auto with = [&run](std::vector<std::string> more) {
        more.insert(more.begin(), run.begin(), run.end());
        return more;
    };
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string mentions;
    };
    // On Linux this device opens normally and fails on writing, so these cases show that a failed
    // write is noticed, not just a failed open.
    const std::string full = "/dev/full: No space left on device";
    const Case cases[] = {
        {with({"--scene", "nowhere"}), 1, "nowhere"},
        {{"--headless", "--frames", "1", "--data-dir", data + "/file/sub"}, 1, "data dir"},
        {with({"--assets", assets}), 1, "broken.json"},
        {with({"--report", "/dev/full"}), 1, "school: cannot write " + full},
        {with({"--dump", "/dev/full"}), 1, "school: cannot write " + full},
        {with({"--screenshot", "/dev/full", "--screenshot-size", "64x36"}), 1,
         "school: cannot write " + full},
        {with({"--report", data + "/none/report.json"}), 1, data + "/none/report.json: No such file"},
        {with({"--dump", data}), 1, data + ": Is a directory"},
        {{"--headless", "--frames", "1", "--data-dir", logIsADir},
         0,
         "cannot open the log file " + logIsADir + "/game.log (Is a directory)"},
    };
    for (const Case& c : cases) {
        if (c.mentions.find("/dev/full") != std::string::npos && !std::filesystem::exists("/dev/full"))
            continue;
        RunResult r = RunSchool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        const size_t at = r.out.find(c.mentions);
        EXPECT_NE(at, std::string::npos) << c.mentions << " in: " << r.out;
        // Searching from at + 1 finds a second mention. When there was no first one, npos + 1
        // wraps to 0 and the search fails again, so only the check above reports it.
        EXPECT_EQ(r.out.find(c.mentions, at + 1), std::string::npos) << "said once: " << r.out;
    }
}

// The engine knows no game: the program's name, its default data dir and its assets variable come
// from the game.
TEST(Cli, TheGameNamesTheProgramItsDataDirAndItsAssetsVariable) {
    TempDir xdg("cli-xdg"), assets("cli-named-assets");
    WriteFile(assets.File("scenes/index.json"), R"({"scenes": ["empty"]})");
    WriteFile(assets.File("scenes/empty.json"), R"({"objects": []})");
    WriteFile(assets.File("sounds.json"), R"({"clips": {"coin": {"length": "long"}}})");
    // Declared after the directories, so the variables are put back before the directories'
    // destructors run.
    EnvScope data("XDG_DATA_HOME", xdg.path()), assetsVariable("SCHOOL_ASSETS", assets.path());

    const RunResult help = RunSchool({"--help"});
    // rfind from position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(help.out.rfind("usage: school ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("(default: " + xdg.path() + "/school)"), std::string::npos) << help.out;

    // The assets come from the variable, and a broken sound file stops the start with the game's prefix.
    RunResult r = RunSchool({"--headless", "--frames", "1"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(r.out.rfind("school: " + assets.File("sounds.json") + ": clip \"coin\" field \"length\"", 0),
              0u)
        << r.out;
    // The same clip with a numeric length: the run now gets through, so it was the sound file that
    // stopped it before.
    WriteFile(assets.File("sounds.json"), R"({"clips": {"coin": {"length": 0.1, "tones": [{}]}}})");
    r = RunSchool({"--headless", "--frames", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // No --data-dir was passed, so the save must land in the default place that the help text
    // named.
    EXPECT_TRUE(std::filesystem::exists(xdg.File("school/save.sqlite3")));
}

TEST(Cli, HeadlessRunWritesReportDumpAndSaveFile) {
    const TempDir dataDir("cli-run");
    const std::string& data = dataDir.path();
    RunResult r = RunSchool({"--headless", "--seconds", "2", "--dt", "0.05", "--data-dir", data, "--report",
                             data + "/report.json", "--dump", data + "/dump.json"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(data + "/save.sqlite3"));
    auto report = nlohmann::json::parse(ReadFile(data + "/report.json"));
    // 2 s in steps of 0.05 s make 40 frames.
    EXPECT_EQ(report["frames"], 40);
    EXPECT_NEAR(report["game_seconds"].get<double>(), 2.0, 1e-6);
    EXPECT_TRUE(report["timing"].contains("tick"));
    EXPECT_FALSE(report["scene"].get<std::string>().empty());
    auto dump = nlohmann::json::parse(ReadFile(data + "/dump.json"));
    EXPECT_FALSE(dump.empty());
}

}  // namespace
