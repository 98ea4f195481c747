// The school executable played by --autoplay from a fresh data dir: the bot walks with the joystick and
// taps the upgrade panel, and what it achieved is read back from the save file and the log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/save/open_save_store.h"
#include "run_school.h"
#include "support/temp_dir.h"

namespace {

int CountLines(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}

void ExpectNoProblems(const std::string& log) {
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// Pile, Classroom 1's site, the shelf, four desks, the entrance and its money pile: the step after them
// is saved about 50 s into the run (a second of it the splash).
TEST(Autoplay, AFreshSaveIsPlayedToTheOfficeStepInFiftyTwoSeconds) {
    const TempDir dataDir("autoplay-first");
    const std::string& data = dataDir.path();
    const RunResult r =
        RunSchool({"--headless", "--autoplay", "--seconds", "52", "--dt", "0.05", "--data-dir", data});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    OpenedSaveStore saved = OpenSaveStore(data);
    ASSERT_TRUE(saved.store) << saved.error;
    EXPECT_EQ(saved.store->GetInt("activeTutorialIndex", -1), 6) << r.out;
    EXPECT_EQ(saved.store->GetInt("Classroom1", 0), 1);
    EXPECT_EQ(saved.store->GetInt("RamdeniStudentiShignit", 0), 4) << "Classroom 1's desks are the capacity";
    EXPECT_EQ(saved.store->GetInt("Site_Classroom1constructionHaveItems", 0), 50);
    ExpectNoProblems(ReadFile(data + "/game.log"));
}

// Without --seconds the bot plays on until every room with a site is open (about an hour of game time,
// some 4 s here), with a progress line each game minute; the whole tutorial comes on the way.
TEST(Autoplay, WithoutSecondsItPlaysUntilEveryRoomIsOpen) {
    const TempDir dataDir("autoplay-whole");
    const std::string& data = dataDir.path();
    const std::string report = data + "/report.json";
    const RunResult r =
        RunSchool({"--headless", "--autoplay", "--dt", "0.05", "--data-dir", data, "--report", report});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const double played = nlohmann::json::parse(ReadFile(report))["game_seconds"].get<double>();
    EXPECT_GT(played, 60) << "not the 10 s of a plain headless run";
    EXPECT_LT(played, 2 * 60 * 60 - 1) << "stopped because the school is open, not by the two-hour limit";

    const std::string log = ReadFile(data + "/game.log");
    EXPECT_EQ(CountLines(log, "; every room is open"), 1) << log;
    EXPECT_EQ(CountLines(log, ":00 money "), static_cast<int>(played / 60)) << "one progress line a minute";
    EXPECT_GE(CountLines(log, "[Autoplay] buys Player Speed"), 1) << log;
    ExpectNoProblems(log);

    OpenedSaveStore saved = OpenSaveStore(data);
    ASSERT_TRUE(saved.store) << saved.error;
    EXPECT_EQ(saved.store->GetInt("activeTutorialIndex", -1), 12) << "every tutorial step done";
    for (const char* site :
         {"Site_Classroom1", "Site_Office", "Site_Toilets1", "Site_HallwayA", "Site_Classroom2",
          "Site_Cafeteria", "Site_Classroom3", "Site_HallwayB", "Site_Classroom4", "Site_Playground"})
        EXPECT_GT(saved.store->GetInt(std::string(site) + "constructionHaveItems", 0), 0) << site;
    EXPECT_GT(saved.store->GetFloat("playerMoveSpeed", 0), 4.0f) << "the speed upgrade was bought";
}

}  // namespace
