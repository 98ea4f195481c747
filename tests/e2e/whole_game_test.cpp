// A fresh school played to the end by the bot, once for the whole suite: what the save file, the
// analytics file and the game's log hold afterwards, checked against the scene's names.
// (Registered in tests/CMakeLists.txt as one ctest entry so that the run is shared.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_school.h"
#include "school_records.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::json;

// These tags begin the analytics text in the game's log. They serve both to build the expected
// lines and to pick the logged ones, so they must match the log exactly, spaces included.
constexpr const char* kVaboTag = "[VaboAnalitycs] - ";
constexpr const char* kStatsTag = "[Stats] - ";

// Holds one run's results in static members, because GoogleTest makes a new fixture object for
// each test while the run is to happen once. A test that changed these members would affect the
// tests after it.
class WholeGame : public testing::Test {
protected:
    // RunSchool returns only after the game has ended, so the report, save and analytics files are
    // read when nothing writes to them any more.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>("whole-game");
        run_ = RunSchool({"--headless", "--autoplay", "--dt", "0.05", "--data-dir", dir_->path(), "--report",
                          dir_->File("report.json")});
        // A missing or broken report does not throw here; it becomes a value that is not an
        // object, which SetUp then reports.
        report_ = Json::parse(ReadFile(dir_->File("report.json")), nullptr, false);
        save_ = ReadSaveSnapshot(dir_->path());
        events_ = ReadAnalytics(dir_->path());
        scene_ = ReadSchoolScene();
    }
    // The folder has to last until here, since the log test reads game.log from it long after the
    // run.
    static void TearDownTestSuite() { dir_.reset(); }

    // Repeated before each test: a fatal failure in SetUp skips the test body, so no test draws
    // conclusions from a failed run or an unread scene. The game's output is printed as the
    // explanation.
    void SetUp() override {
        ASSERT_EQ(run_.exitCode, 0) << run_.out;
        ASSERT_TRUE(report_.is_object()) << run_.out;
        ASSERT_EQ(scene_.error, "");
        ASSERT_EQ(save_.integrity, "ok");
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline RunResult run_;
    static inline Json report_;
    static inline SaveSnapshot save_;
    static inline std::vector<Json> events_;
    static inline SchoolScene scene_;
};

TEST_F(WholeGame, TheBotFinishesTheTutorialAndOpensEveryRoom) {
    // The steps are numbered 0 to 11, as the analytics test checks, so 12 is the index after the
    // last one. The fallback -1 keeps a missing key from looking like a step.
    EXPECT_EQ(save_.Int("activeTutorialIndex", -1), 12);
    // Expected capacity is the scene's start value plus the places of the classrooms alone: a
    // start of 4 with classrooms of 6 and 8 places gives 18, whatever other rooms are open.
    int capacity = scene_.startCapacity;
    for (const SchoolScene::Room& room : scene_.rooms) {
        // A room without a saved key reads as 0 and so fails as not open.
        EXPECT_EQ(save_.Int(room.name), 1) << room.name << " is not open";
        if (room.classroom) capacity += room.places;
    }
    for (const std::string& hallway : scene_.hallways) EXPECT_EQ(save_.Int(hallway), 1) << hallway;
    // The saved count has to reach the full price, so a partly paid site fails.
    for (const SchoolScene::Site& site : scene_.sites)
        EXPECT_EQ(save_.Int(site.parent + "constructionHaveItems"), site.price) << site.parent;
    EXPECT_EQ(save_.Int("roomCount"), scene_.startRoomCount + static_cast<int>(scene_.rooms.size()))
        << "each room counted once";
    EXPECT_EQ(save_.Int("RamdeniStudentiShignit"), capacity) << "each classroom's places counted once";
}

// Checks in both directions: required keys must be present, and keys outside the table must not
// be. Optional keys may be present or absent, but their kind is checked when they are there.
TEST_F(WholeGame, TheSaveHoldsEveryKeyTheRunWroteWithItsKindAndNoOther) {
    const std::vector<std::vector<int>> levels = UpgradeLevels(events_);
    const std::map<std::string, ExpectedKey> expected = ExpectedSaveKeys(scene_, levels);
    for (const auto& [key, want] : expected)
        if (want.required) {
            EXPECT_TRUE(save_.values.count(key)) << "missing \"" << key << "\" (" << want.kind << ")";
        }
    for (const auto& [key, value] : save_.values) {
        const auto it = expected.find(key);
        if (it == expected.end()) {
            ADD_FAILURE() << "a key the game has no business writing: \"" << key << "\" " << value.kind << " "
                          << value.text;
            // There is no expected kind to compare with, and `it` must not be dereferenced.
            continue;
        }
        EXPECT_EQ(KindProblem(value, it->second.kind), "") << "\"" << key << "\"";
    }

    // A row's level is the last one reported; the speed and the waiting time are kept twice.
    for (size_t row = 0; row < levels.size(); ++row)
        if (!levels[row].empty()) {
            // The fallback is -2 because 0 is a real level: a missing key must not pass for the
            // first upgrade.
            EXPECT_EQ(save_.Int(scene_.upgradeRows[row].name + "upgradeIndex", -2), levels[row].back())
                << scene_.upgradeRows[row].name;
        }
    if (!levels[0].empty()) {
        // Two absent values would compare equal here; the required-key loop above is what reports
        // them, as both keys are required once row 0 has a purchase.
        EXPECT_EQ(save_.Number("playerMoveSpeed"), save_.Number(scene_.upgradeRows[0].name));
    }
    if (!levels[2].empty()) {
        EXPECT_EQ(save_.Number("DalodebisDro"), save_.Number(scene_.upgradeRows[2].name));
    }
}

// Works out the spending from the scene's prices and compares it with the report, then checks that
// the report's own figures balance.
TEST_F(WholeGame, MoneySpentIsWhatTheSitesAndTheUpgradesCost) {
    int cost = 0;
    for (const SchoolScene::Site& site : scene_.sites) cost += site.price;
    const std::vector<std::vector<int>> levels = UpgradeLevels(events_);
    // The last level stands for the whole row: levels 0 and 1 at prices 10, 20, 30 cost 30. This
    // relies on levels being bought without gaps, which the analytics test checks.
    for (size_t row = 0; row < levels.size(); ++row)
        if (!levels[row].empty()) cost += scene_.UpgradeCost(row, levels[row].back());
    const Json& money = report_["money"];
    EXPECT_EQ(money["start"], 0);
    EXPECT_EQ(money["spent"], cost) << money.dump();
    EXPECT_EQ(money["end"], save_.Int("moneyCount", -1))
        << "the money on screen at the end is the saved money";
    // Start plus earnings minus spending must give the end: 0 + 500 - 420 = 80.
    EXPECT_EQ(money["start"].get<long>() + money["earned"].get<long>() - money["spent"].get<long>(),
              money["end"].get<long>())
        << money.dump();
}

// The bot buys as a person would: a cleaner before her speed, and every cleaner before the school is
// open (tidying piles up in a bigger school); and the report splits out the wait after the tutorial,
// which the pacing goal of docs/school.md is about.
TEST_F(WholeGame, TheBotHiresCleanersBeforeTheirSpeedAndTheReportTimesTheWaitAfterTheTutorial) {
    // -1 means not seen yet, so only the first purchase of each sort sets its time.
    double firstCleaner = -1, firstCleanerSpeed = -1;
    int cleaners = 0;
    for (const Json& u : report_["upgrades_bought"]) {
        const std::string name = u["upgrade"].get<std::string>();
        const double at = u["at"].get<double>();
        if (name.rfind("Cleaner Upgrade Bought", 0) == 0) {
            ++cleaners;
            if (firstCleaner < 0) firstCleaner = at;
        }
        if (name.rfind("Cleaner Speed", 0) == 0 && firstCleanerSpeed < 0) firstCleanerSpeed = at;
    }
    EXPECT_EQ(cleaners, 3) << report_["upgrades_bought"].dump();
    EXPECT_GT(firstCleaner, 0);
    // Buying cleaner speed is optional for the bot; the order matters only if it happened.
    if (firstCleanerSpeed >= 0) {
        EXPECT_GT(firstCleanerSpeed, firstCleaner) << "speed for no cleaner";
    }

    const double done = report_["tutorial_done_at"].get<double>();
    double lastStep = -1;
    // Leaves the time of the last step listed, which must be strictly earlier than the end of the
    // tutorial.
    for (const Json& step : report_["tutorial_steps"]) lastStep = step["at"].get<double>();
    EXPECT_GT(done, lastStep) << "done once its last step is";
    const Json& whole = report_["longest_without_affordable_purchase"];
    const Json& after = report_["longest_without_affordable_purchase_after_tutorial"];
    // The second wait is measured only after the tutorial, so it cannot begin before `done`.
    EXPECT_GE(after["from"].get<double>(), done);
    // The reported length must agree with its own end points, apart from rounding.
    EXPECT_NEAR(after["to"].get<double>() - after["from"].get<double>(), after["seconds"].get<double>(),
                1e-6);
    // The whole run includes the time after the tutorial, so its longest wait is at least as long.
    EXPECT_LE(after["seconds"].get<double>(), whole["seconds"].get<double>());
    EXPECT_GT(after["seconds"].get<double>(), 0);
    EXPECT_LT(after["seconds"].get<double>(), 180) << "the pacing goal: something to buy within 3 minutes";
}

// The is_object() test comes first because value() throws on anything that is not an object.
// Unparsed lines and the null used past the last event therefore simply do not match.
bool Is(const Json& e, const char* sdk, const char* event) {
    return e.is_object() && e.value("sdk", "") == sdk && e.value("event", "") == event;
}
std::string Id(const Json& e) { return e.is_object() ? e.value("id", "") : ""; }
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Gives 0 to n - 1, so Iota(3) is 0, 1, 2 and Iota(0) is empty.
std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Reads the events as a small grammar: three fixed opening events, then tutorial steps and
// upgrades as pairs of neighbouring events from both SDKs, and room openings and minutes as single
// ones. The loop collects numbers and positions on the way, and the checks after it judge their
// order and completeness.
TEST_F(WholeGame, AnalyticsReportThePlayInItsOrder) {
    const std::vector<Json>& e = events_;
    // Fatal, because the next lines index the first three events.
    ASSERT_GE(e.size(), 3u);
    EXPECT_TRUE(Is(e[0], "stats", "Initialise")) << e[0].dump();
    EXPECT_TRUE(Is(e[1], "publisher", "GameplayStarted")) << e[1].dump();
    EXPECT_TRUE(Is(e[2], "stats", "DesignEvent") && Id(e[2]) == "GameplayStarted") << e[2].dump();
    // Play time counts from this event, not from time 0 of the file.
    const double startedAt = e[2].value("t", 0.0);

    // `at` is the position in the event list of the publisher's half of the pair, so positions can
    // be compared to see which event came first.
    struct Step {
        int step;
        size_t at;
    };
    std::vector<Step> started, completed;
    std::vector<int> roomIndexes;
    std::vector<std::string> roomNames;
    std::vector<int> minutes;
    // Splits "RoomOpened: Room Index: 3 Room Name: Lab" into 3 and "Lab". The name takes all the
    // rest, so it may contain spaces.
    const std::regex room("RoomOpened: Room Index: (\\d+) Room Name: (.+)");
    const std::set<std::string> upgradeStems = {
        "Player Speed Upgraded  Index: ", "Cleaner Upgrade Bought  Index: ",
        "Cleaner Speed Upgraded  Index: "};
    double lastT = 0;
    for (size_t i = 3; i < e.size(); ++i) {
        ASSERT_TRUE(e[i].is_object()) << "line " << i + 1 << " is not JSON";
        const double t = e[i].value("t", -1.0);
        // Equal times are allowed, since several events can fall at the same moment. A missing
        // time reads as -1 and fails.
        EXPECT_GE(t, lastT) << "events out of time order at line " << i + 1;
        lastT = t;
        // After the last event this is null, so a first half without its partner fails the pair
        // check.
        const Json& next = i + 1 < e.size() ? e[i + 1] : Json();
        const std::string id = Id(e[i]);
        std::smatch m;
        if (Is(e[i], "publisher", "TutorialStepStarted")) {
            const int step = e[i].value("step", -1);
            EXPECT_TRUE(Is(next, "stats", "DesignEvent") &&
                        Id(next) == "TutorialStepStarted: " + std::to_string(step))
                << "after " << e[i].dump() << ": " << next.dump();
            // Stores the position of the publisher's event and then steps past its partner; the
            // loop's own ++i moves on to the next pair. Without the extra step the partner would
            // be reported as out of place.
            started.push_back({step, i++});
        } else if (Is(e[i], "publisher", "TutorialStepCompleted")) {
            const std::string nextId = Id(next);
            EXPECT_TRUE(Is(next, "stats", "DesignEvent") && StartsWith(nextId, "TutorialStepCompleted: "))
                << "after " << e[i].dump() << ": " << next.dump();
            // The step number is taken from the partner's text: "TutorialStepCompleted: 4" gives
            // 4.
            completed.push_back(
                {std::atoi(nextId.c_str() + std::string("TutorialStepCompleted: ").size()), i++});
        } else if (Is(e[i], "stats", "DesignEvent") && std::regex_match(id, m, room)) {
            roomIndexes.push_back(std::stoi(m[1]));
            roomNames.push_back(m[2]);
        } else if (Is(e[i], "stats", "DesignEvent") && StartsWith(id, "PlayTimeReached: ")) {
            minutes.push_back(std::atoi(id.c_str() + std::string("PlayTimeReached: ").size()));
            // Minute 2 is due 120 seconds after the start. The 0.2 of slack is four times the --dt
            // value of 0.05.
            EXPECT_NEAR(t - startedAt, 60.0 * minutes.back(), 0.2) << "minutes count from the game's start";
        } else if (Is(e[i], "stats", "DesignEvent") &&
                   std::any_of(upgradeStems.begin(), upgradeStems.end(),
                               [&](const std::string& s) { return StartsWith(id, s); })) {
            // Upgrades pair the other way round: the stats event leads, and the publisher's event
            // must carry the same text as its only part.
            EXPECT_TRUE(Is(next, "publisher", "ProgressionEvent") && next.value("status", "") == "Start" &&
                        next.value("parts", Json::array()) == Json::array({id}))
                << "after " << e[i].dump() << ": " << next.dump();
            ++i;
        } else {
            // Also catches the second half of a pair standing alone and a repeat of the opening
            // events.
            ADD_FAILURE() << "an event out of place at line " << i + 1 << ": " << e[i].dump();
        }
    }

    // Every step starts and completes once, in order; with the next marker found at once, a step's
    // start comes just before the previous step's completion, but never before the one ahead of that.
    auto steps = [](const std::vector<Step>& v) {
        std::vector<int> out;
        for (const Step& s : v) out.push_back(s.step);
        return out;
    };
    // Comparing whole lists finds missing, repeated and swapped steps at once.
    EXPECT_EQ(steps(started), Iota(12));
    EXPECT_EQ(steps(completed), Iota(12));
    // Only with full lists does index s mean step s in both.
    if (started.size() == 12 && completed.size() == 12)
        for (size_t s = 0; s < 12; ++s) {
            EXPECT_LT(started[s].at, completed[s].at) << "step " << s << " completed before it started";
            // Step 5 may start before step 4 completes, but not before step 3 has. The last two
            // steps have no step s + 2 to compare with.
            if (s + 2 < 12) {
                EXPECT_LT(completed[s].at, started[s + 2].at) << "step " << s + 2 << " started early";
            }
        }

    // One opening per room, counted 1, 2, 3, ... as they open; hallways are not rooms.
    std::vector<int> counted = Iota(static_cast<int>(scene_.rooms.size()));
    for (int& n : counted) n += scene_.startRoomCount + 1;
    EXPECT_EQ(roomIndexes, counted);
    std::set<std::string> sceneRooms;
    for (const SchoolScene::Room& r : scene_.rooms) sceneRooms.insert(r.name);
    EXPECT_EQ(std::set<std::string>(roomNames.begin(), roomNames.end()), sceneRooms);
    // The set comparison hides repeats, so the count is compared too: a room opened twice makes
    // the list longer than the set.
    EXPECT_EQ(roomNames.size(), sceneRooms.size());

    // Each row's levels are reported 0, 1, 2, ... and the save holds the last.
    const std::vector<std::vector<int>> levels = UpgradeLevels(e);
    // A row with three purchases must read 0, 1, 2; a repeat such as 0, 0 or a gap such as 0, 2
    // fails. An empty row passes here.
    for (size_t row = 0; row < levels.size(); ++row)
        EXPECT_EQ(levels[row], Iota(static_cast<int>(levels[row].size()))) << scene_.upgradeRows[row].name;
    EXPECT_FALSE(levels[0].empty()) << "the tutorial has the player buy the first speed upgrade";

    // A minute is reported for every whole minute played, none more.
    const double played = report_["game_seconds"].get<double>() - startedAt;
    // Shifts 0, 1, 2 to 1, 2, 3, since the first minute reported is 1.
    std::vector<int> allMinutes = Iota(static_cast<int>(minutes.size()));
    for (int& n : allMinutes) ++n;
    EXPECT_EQ(minutes, allMinutes);
    // Together the two bounds fix the count: after 185 seconds, 3 minutes fit as 180 <= 185.2 and
    // 240 > 184.8, while 2 or 4 fail. Within 0.2 of a full minute either neighbouring count
    // passes.
    EXPECT_LE(60.0 * static_cast<double>(minutes.size()), played + 0.2);
    EXPECT_GT(60.0 * static_cast<double>(minutes.size() + 1), played - 0.2);
}

// The line each analytics call writes, by the event the analytics file holds for it (none for the
// SDK's set-up and for the publisher's side of an upgrade).
std::string LogLineOf(const Json& e) {
    const std::string id = Id(e);
    if (Is(e, "publisher", "GameplayStarted")) return std::string(kVaboTag) + "GameplayStarted Event Called!";
    if (Is(e, "publisher", "TutorialStepStarted"))
        return kVaboTag + std::string("TutorialStepStarted Event Called! Result: ") +
               std::to_string(e.value("step", -1));
    if (Is(e, "publisher", "TutorialStepCompleted"))
        return std::string(kVaboTag) + "TutorialStepCompleted Event Called!";
    if (!Is(e, "stats", "DesignEvent")) return "";
    if (id == "GameplayStarted") return std::string(kStatsTag) + "GameplayStarted Event Called!";
    for (const char* stem : {"TutorialStepStarted: ", "RoomOpened: ", "PlayTimeReached: "})
        if (StartsWith(id, stem)) {
            // Drops the stem's closing ": ", so "PlayTimeReached: 1" becomes "PlayTimeReached
            // Event Called! Result: 1" after the tag.
            const std::string name = std::string(stem).substr(0, std::string(stem).size() - 2);
            return kStatsTag + name + " Event Called! Result: " + id.substr(std::string(stem).size());
        }
    if (StartsWith(id, "TutorialStepCompleted: "))
        return std::string(kStatsTag) + "TutorialStepCompleted Event Called!";
    return kStatsTag + id;  // an upgrade's text
}

// Rebuilds the expected lines from the analytics file and compares them in order with the tagged
// lines of the log, so a missing, extra, changed or moved line fails.
TEST_F(WholeGame, TheLogHoldsTheAnalyticsLinesLetterForLetter) {
    std::vector<std::string> expected;
    for (const Json& e : events_)
        if (std::string line = LogLineOf(e); !line.empty()) expected.push_back("[info] " + line);
    std::vector<std::string> logged;
    std::istringstream log(ReadFile(dir_->File("game.log")));
    for (std::string line; std::getline(log, line);)
        if (line.find(kVaboTag) != std::string::npos || line.find(kStatsTag) != std::string::npos)
            logged.push_back(line);
    // Two empty lists would agree; this makes sure there is something to compare. The 12 tutorial
    // steps alone give 48 lines, two per start and two per completion.
    ASSERT_GT(expected.size(), 30u);
    // Runs to the end of the longer list, with "<nothing>" standing in for the shorter, so surplus
    // lines on either side show up.
    for (size_t i = 0; i < std::max(expected.size(), logged.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "<nothing>";
        const std::string got = i < logged.size() ? logged[i] : "<nothing>";
        if (want != got) {
            ADD_FAILURE() << "analytics log line " << i + 1 << ":\n  expected: " << want
                          << "\n  logged:   " << got;
            // One missing line shifts all that follow, so only the first difference is reported.
            break;
        }
    }
    // The texts as a player's support team searches for them.
    for (const char* line : {"[info] [VaboAnalitycs] - GameplayStarted Event Called!",
                             "[info] [Stats] - TutorialStepCompleted Event Called!",
                             "[info] [Stats] - RoomOpened Event Called! Result: Room Index: 1 Room Name: ",
                             "[info] [Stats] - Player Speed Upgraded  Index: 0",
                             "[info] [Stats] - PlayTimeReached Event Called! Result: 1"})
        EXPECT_NE(ReadFile(dir_->File("game.log")).find(line), std::string::npos) << line;
}

}  // namespace
