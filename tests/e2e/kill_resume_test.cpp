// The bot plays a fresh school and the process is killed at random moments: every start goes on from
// what the last run had saved, loses none of it, and the school still opens in full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_school.h"
#include "school_records.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Figures that only ever grow during play. Money is not one of them (it is spent), but money plus what
// it bought is: collecting adds to it, paying into a site or an upgrade only moves it.
std::map<std::string, double> GrowingFigures(const SaveSnapshot& s, const SchoolScene& scene) {
    std::map<std::string, double> f;
    for (const char* key : {"activeTutorialIndex", "roomCount", "RamdeniStudentiShignit"})
        f[key] = s.Int(key);
    for (const SchoolScene::Room& room : scene.rooms) f[room.name] = s.Int(room.name);
    for (const std::string& hallway : scene.hallways) f[hallway] = s.Int(hallway);
    double wealth = s.Int("moneyCount");
    for (const SchoolScene::Site& site : scene.sites) {
        const int paid = s.Int(site.parent + "constructionHaveItems");
        f[site.parent + "constructionHaveItems"] = paid;
        wealth += paid;
    }
    for (size_t row = 0; row < scene.upgradeRows.size(); ++row) {
        const int level = s.Int(scene.upgradeRows[row].name + "upgradeIndex", -1);
        f[scene.upgradeRows[row].name + "upgradeIndex"] = level;
        wealth += scene.UpgradeCost(row, level);
    }
    f["playerMoveSpeed"] = s.Number("playerMoveSpeed").value_or(0);
    f["money plus what it bought"] = wealth;
    return f;
}

void ExpectNothingLost(const SaveSnapshot& before, const SaveSnapshot& after, const SchoolScene& scene) {
    const std::map<std::string, double> was = GrowingFigures(before, scene),
                                        is = GrowingFigures(after, scene);
    for (const auto& [name, value] : was) EXPECT_GE(is.at(name), value) << name << " went back";
}

// What holds in every save the game leaves, whenever it is stopped.
void ExpectConsistent(const SaveSnapshot& s, const SchoolScene& scene) {
    EXPECT_EQ(s.integrity, "ok");
    EXPECT_GE(s.Int("moneyCount"), 0);
    int open = 0, capacity = scene.startCapacity;
    std::map<std::string, bool> isOpen;
    for (const SchoolScene::Room& room : scene.rooms) {
        isOpen[room.name] = s.Int(room.name) == 1;
        open += isOpen[room.name];
        if (isOpen[room.name] && room.classroom) capacity += room.places;
    }
    for (const std::string& hallway : scene.hallways) isOpen[hallway] = s.Int(hallway) == 1;
    EXPECT_EQ(s.Int("roomCount", scene.startRoomCount), scene.startRoomCount + open)
        << "each open room counted once";
    EXPECT_EQ(s.Int("RamdeniStudentiShignit", scene.startCapacity), capacity)
        << "each open classroom's places counted once";
    for (const SchoolScene::Site& site : scene.sites) {
        const int paid = s.Int(site.parent + "constructionHaveItems");
        EXPECT_GE(paid, 0) << site.parent;
        EXPECT_LE(paid, site.price) << site.parent;
        if (isOpen[site.built]) {
            EXPECT_EQ(paid, site.price) << site.built << " is open but its site is not paid";
        }
    }
}

// The analytics file is written as things happen: a step reported complete or a room reported open
// was saved before the report went out.
void ExpectReportedProgressSaved(const SaveSnapshot& s, const std::string& dataDir) {
    const std::regex room("RoomOpened: Room Index: \\d+ Room Name: (.+)");
    for (const Json& e : ReadAnalytics(dataDir)) {
        const std::string id = e.is_object() ? e.value("id", "") : "";
        std::smatch m;
        if (id.rfind("TutorialStepCompleted: ", 0) == 0) {
            const int step = std::stoi(id.substr(23));
            EXPECT_GT(s.Int("activeTutorialIndex"), step) << "step " << step << " was reported complete";
        } else if (std::regex_match(id, m, room)) {
            EXPECT_EQ(s.Int(m[1]), 1) << m[1] << " was reported open";
        }
    }
}

// Starts the bot on the data dir and kills it after `delay`; false when it had ended by itself.
bool PlayAndKill(const std::string& dataDir, std::chrono::milliseconds delay) {
    const pid_t pid = StartSchool({"--headless", "--autoplay", "--dt", "0.05", "--data-dir", dataDir});
    EXPECT_GT(pid, 0);
    if (pid <= 0) return false;
    std::this_thread::sleep_for(delay);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    return true;
}

// A start alone, the player standing still: it begins with the saved money, and the save it leaves
// has lost nothing of `saved`.
SaveSnapshot StartAndLook(const std::string& dataDir, const SaveSnapshot& saved, const SchoolScene& scene) {
    const std::string report = dataDir + "/report.json";
    const RunResult look = RunSchool(
        {"--headless", "--seconds", "1.5", "--dt", "0.05", "--data-dir", dataDir, "--report", report});
    EXPECT_EQ(look.exitCode, 0) << look.out;
    const Json started = Json::parse(ReadFile(report), nullptr, false);
    EXPECT_TRUE(started.is_object() && started["money"]["start"] == saved.Int("moneyCount"))
        << "the money at the start: " << started.dump() << " saved " << saved.Int("moneyCount");
    const SaveSnapshot after = ReadSaveSnapshot(dataDir);
    ExpectConsistent(after, scene);
    ExpectNothingLost(saved, after, scene);
    EXPECT_EQ(after.Int("moneyCount"), saved.Int("moneyCount"));
    return after;
}

TEST(KillAndResume, KilledFiveTimesAtRandomMomentsTheGameLosesNothingAndStillOpensTheSchool) {
    const SchoolScene scene = ReadSchoolScene();
    ASSERT_EQ(scene.error, "");
    const TempDir dataDir("kill-resume");
    const std::string& data = dataDir.path();
    const std::string report = dataDir.File("report.json");

    // A whole game is some 1.2 s here (a debug build), its tutorial the first tenth of a second after
    // the start: the first kill falls in the tutorial, the others anywhere in the first quarter second of
    // a run, which mostly leaves the end to the last run.
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> inTutorialMs(60, 160), anyMs(40, 260);
    SaveSnapshot last;
    last.integrity = "ok";
    int kills = 0;
    for (int k = 1; k <= 5; ++k) {
        const int ms = k == 1 ? inTutorialMs(random) : anyMs(random);
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(ms) + " ms");
        const bool killed = PlayAndKill(data, std::chrono::milliseconds(ms));
        const SaveSnapshot left = ReadSaveSnapshot(data);
        ExpectConsistent(left, scene);
        ExpectNothingLost(last, left, scene);
        if (!killed) {  // the school was done already: the last run starts from what this one saved
            last = left;
            break;
        }
        ++kills;
        ExpectReportedProgressSaved(left, data);

        last = StartAndLook(data, left, scene);
    }
    EXPECT_GE(kills, 3) << "the game ended before most kills";

    const RunResult end =
        RunSchool({"--headless", "--autoplay", "--dt", "0.05", "--data-dir", data, "--report", report});
    ASSERT_EQ(end.exitCode, 0) << end.out;
    const SaveSnapshot done = ReadSaveSnapshot(data);
    ExpectConsistent(done, scene);
    ExpectNothingLost(last, done, scene);
    EXPECT_EQ(Json::parse(ReadFile(report))["money"]["start"], last.Int("moneyCount"));
    EXPECT_EQ(done.Int("activeTutorialIndex"), 12);
    for (const SchoolScene::Room& room : scene.rooms) EXPECT_EQ(done.Int(room.name), 1) << room.name;
    for (const std::string& hallway : scene.hallways) EXPECT_EQ(done.Int(hallway), 1) << hallway;
    // A start after the end opens nothing again.
    const SaveSnapshot again = StartAndLook(data, done, scene);
    EXPECT_EQ(again.Int("roomCount"), done.Int("roomCount"));

    // No start found the file damaged, and no room or step was reported twice over all the runs (the
    // analytics file goes on from run to run).
    for (const fs::directory_entry& f : fs::directory_iterator(data))
        EXPECT_EQ(f.path().filename().string().find(".corrupt"), std::string::npos) << f.path();
    EXPECT_EQ(ReadFile(data + "/game.log").find("[error]"), std::string::npos);
    std::map<std::string, int> reported;
    int lastIndex = 0;
    const std::regex room("RoomOpened: Room Index: (\\d+) Room Name: (.+)");
    for (const Json& e : ReadAnalytics(data)) {
        EXPECT_TRUE(e.is_object()) << "a line of the analytics file torn by a kill";
        const std::string id = e.is_object() ? e.value("id", "") : "";
        std::smatch m;
        if (std::regex_match(id, m, room)) {
            EXPECT_GT(std::stoi(m[1]), lastIndex) << id;
            lastIndex = std::stoi(m[1]);
            EXPECT_EQ(++reported[m[2]], 1) << id;
        } else if (id.rfind("TutorialStepCompleted: ", 0) == 0) {
            EXPECT_EQ(++reported[id], 1) << id;
        }
    }
    EXPECT_EQ(lastIndex, scene.startRoomCount + static_cast<int>(scene.rooms.size()));
}

}  // namespace
