#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "run_school.h"
#include "support/temp_dir.h"

namespace {

TEST(Cli, HelpListsEngineFlagsAndExitsZero) {
    RunResult r = RunSchool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--data-dir", "--headless", "--seconds", "--frames", "--dt", "--seed", "--scene",
                             "--report", "--dump"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Cli, BadFlagsExitTwoWithOneLineNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seconds"}, "--seconds"},
        {{"--frames", "-3"}, "--frames"},
        {{"--dt", "0"}, "--dt"},
        {{"--headless=yes"}, "--headless"},
        {{"--input", "hold W 3-1"}, "bad input action 'hold W 3-1'"},
        {{"--screenshot-size", "0x720"}, "--screenshot-size"},
    };
    for (const Case& c : cases) {
        RunResult r = RunSchool(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions << ": " << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--help"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(Cli, BadScenesAndDataDirsExitOneWithAReason) {
    const TempDir dataDir("cli-data");
    const std::string& data = dataDir.path();
    const TempDir assetsDir("cli-assets");
    const std::string& assets = assetsDir.path();
    WriteFile(assets + "/scenes/index.json", R"({"scenes": ["broken"], "layers": ["Default"]})");
    WriteFile(assets + "/scenes/broken.json",
              R"({"objects": [ {"name": "A", "components": [{"type": "Nope"}]} ]})");
    WriteFile(data + "/file", "x");
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "nowhere"}, "nowhere"},
        {{"--headless", "--frames", "1", "--data-dir", data + "/file/sub"}, "data dir"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--assets", assets}, "broken.json"},
    };
    for (const Case& c : cases) {
        RunResult r = RunSchool(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}

TEST(Cli, HeadlessRunWritesReportDumpAndSaveFile) {
    const TempDir dataDir("cli-run");
    const std::string& data = dataDir.path();
    RunResult r = RunSchool({"--headless", "--seconds", "2", "--dt", "0.05", "--data-dir", data, "--report",
                             data + "/report.json", "--dump", data + "/dump.json"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(data + "/save.sqlite3"));
    auto report = nlohmann::json::parse(ReadFile(data + "/report.json"));
    EXPECT_EQ(report["frames"], 40);
    EXPECT_NEAR(report["game_seconds"].get<double>(), 2.0, 1e-6);
    EXPECT_TRUE(report["timing"].contains("tick"));
    EXPECT_FALSE(report["scene"].get<std::string>().empty());
    auto dump = nlohmann::json::parse(ReadFile(data + "/dump.json"));
    EXPECT_FALSE(dump.empty());
}

}  // namespace
