// Whole runs measured: the --report entries and chart, their sameness from run to run, and --record's
// sessions replayed through --input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/save/open_save_store.h"
#include "run_school.h"
#include "school_records.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Saved progress a walk starts from: KEY=VALUE with whole numbers.
using SavedValues = std::vector<std::pair<const char*, int>>;

// Classroom 1 paid, four books to carry: the lesson walk of ./run shots lets four students in.
const SavedValues kClassroomPaid = {{"activeTutorialIndex", 3}, {"Site_Classroom1constructionHaveItems", 50},
                                    {"Classroom1", 1},          {"RamdeniStudentiShignit", 4},
                                    {"roomCount", 1},           {"moneyCount", 50}};
constexpr const char* kLessonWalk =
    "hold A 1.5-2.25; hold W 2.25-4.25; hold A 4.25-7.25; hold W 7.25-8.5; hold D 8.5-8.8;"
    " hold S 12.8-12.95; hold D 12.95-13.1; hold D 14.6-15.45; hold D 16.95-17.35;"
    " hold S 17.35-17.95; hold A 17.95-18.35; hold A 19.85-20.7; hold W 22.2-23.0;"
    " hold S 24.5-25.61; hold D 25.61-28.16; hold S 28.16-29.29; hold A 29.29-29.9";
// Tutorial at Classroom 1's site with its price in hand: the walk pays it in.
const SavedValues kSiteShown = {{"activeTutorialIndex", 1}, {"moneyCount", 50}};
constexpr const char* kSiteWalk = "hold A 1.0-1.75; hold W 1.75-3.75; hold A 3.75-5.6; hold W 5.6-6.0";

void Seed(const std::string& dataDir, const SavedValues& values) {
    OpenedSaveStore opened = OpenSaveStore(dataDir);
    ASSERT_TRUE(opened.store) << opened.error;
    for (const auto& [key, value] : values) opened.store->SetInt(key, value);
}

struct RunOutput {
    Json report;
    std::string reportText;  // as written, with "timing" taken out
    std::string save, chart;
};

RunOutput RunIn(const std::string& dataDir, std::vector<std::string> args) {
    const std::string report = dataDir + "/report.json";
    for (const char* a : {"--headless", "--data-dir"}) args.push_back(a);
    args.push_back(dataDir);
    args.push_back("--report");
    args.push_back(report);
    RunResult r = RunSchool(args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    RunOutput run;
    run.report = Json::parse(ReadFile(report), nullptr, false);
    Json withoutTiming = run.report;
    if (withoutTiming.is_object()) withoutTiming.erase("timing");
    run.reportText = withoutTiming.dump(2);
    run.save = ReadFile(dataDir + "/save.sqlite3");
    run.chart = ReadFile(dataDir + "/report.svg");
    return run;
}

std::vector<int> Steps(const Json& report) {
    std::vector<int> out;
    for (const Json& s : report["tutorial_steps"]) out.push_back(s["step"].get<int>());
    return out;
}

void ExpectMoneyAddsUp(const Json& report) {
    const Json& m = report["money"];
    EXPECT_EQ(m["start"].get<long>() + m["earned"].get<long>() - m["spent"].get<long>(), m["end"].get<long>())
        << m.dump();
}

TEST(Report, TwoRunsWithTheSameSeedAndFlagsWriteTheSameReportChartAndSave) {
    RunOutput runs[2];
    for (RunOutput& run : runs) {
        const TempDir dataDir("report-same");
        Seed(dataDir.path(), kClassroomPaid);
        run = RunIn(dataDir.path(), {"--seconds", "50", "--seed", "7", "--input", kLessonWalk});
    }
    ASSERT_TRUE(runs[0].report.is_object());
    EXPECT_EQ(runs[0].reportText, runs[1].reportText);
    EXPECT_FALSE(runs[0].save.empty());
    EXPECT_TRUE(runs[0].save == runs[1].save) << "the save files differ";
    EXPECT_TRUE(runs[0].chart == runs[1].chart) << "the charts differ";

    // Every wall-clock figure is under "timing", and only there.
    const Json& r = runs[0].report;
    for (const char* key : {"wall_seconds", "first_frame_ms", "game_seconds_per_wall_second",
                            "frames_per_wall_second", "resident_mib_at_end", "tick"}) {
        EXPECT_TRUE(r["timing"].contains(key)) << key;
        EXPECT_FALSE(r.contains(key)) << key;
    }
    EXPECT_GT(r["timing"]["game_seconds_per_wall_second"].get<double>(), 1.0);
}

// Two walks that do something a report must count: paying a site in, and letting students in to a lesson.
TEST(Report, CountsStepsRoomsMoneyAndStudentsOfAWalk) {
    {
        const TempDir dataDir("report-site");
        Seed(dataDir.path(), kSiteShown);
        const Json r = RunIn(dataDir.path(), {"--seconds", "12", "--input", kSiteWalk}).report;
        EXPECT_EQ(Steps(r), (std::vector<int>{1, 2}));
        ASSERT_EQ(r["rooms_opened"].size(), 1u) << r.dump();
        EXPECT_EQ(r["rooms_opened"][0]["name"], "Classroom1");
        EXPECT_EQ(r["rooms_opened"][0]["index"], 1);
        ASSERT_EQ(r["sites_paid"].size(), 1u) << r.dump();
        EXPECT_EQ(r["sites_paid"][0]["site"], "Site_Classroom1");
        EXPECT_LE(r["sites_paid"][0]["at"].get<double>(), r["rooms_opened"][0]["at"].get<double>());
        EXPECT_EQ(r["money"]["spent"], 50);
        EXPECT_EQ(r["money"]["end"], 0);
        ExpectMoneyAddsUp(r);
        // Nothing to buy once the site has its price: from the payment to the end of the run.
        const Json& gap = r["longest_without_affordable_purchase"];
        EXPECT_NEAR(gap["to"].get<double>(), 12, 0.05);
        EXPECT_NEAR(gap["from"].get<double>(), r["sites_paid"][0]["at"].get<double>(), 0.1);
    }
    {
        const TempDir dataDir("report-lesson");
        Seed(dataDir.path(), kClassroomPaid);
        // F4 adds 1000 debug money: earned, like any other.
        const Json r =
            RunIn(dataDir.path(), {"--seconds", "60", "--input", std::string(kLessonWalk) + "; press F4 50"})
                .report;
        EXPECT_EQ(Steps(r), (std::vector<int>{3, 4, 5}));
        EXPECT_EQ(r["students"]["admitted"], 4) << r["students"].dump();
        EXPECT_EQ(r["students"]["served"], 4) << r["students"].dump();  // the lesson is over by 60 s
        EXPECT_EQ(r["students"]["inside_at_end"], 0);
        EXPECT_EQ(r["rooms_opened"].size(), 0u) << "a room restored from the save is not opened again";
        EXPECT_EQ(r["sites_paid"].size(), 0u) << "nor is its site paid again";
        EXPECT_EQ(r["money"]["start"], 50);
        EXPECT_GE(r["money"]["earned"].get<long>(), 1000);
        ExpectMoneyAddsUp(r);
    }
}

TEST(Report, ChartBesideTheReportHasAxesWithUnitsALegendAndTheMarks) {
    const TempDir dataDir("report-chart");
    Seed(dataDir.path(), kSiteShown);
    const RunOutput run = RunIn(dataDir.path(), {"--seconds", "12", "--input", kSiteWalk});
    const std::string& svg = run.chart;
    ASSERT_EQ(svg.rfind("<svg", 0), 0u) << svg.substr(0, 200);
    for (const char* text :
         {"game time [s]", ">money<", "rooms open, students inside", "students inside",
          "tutorial step reached", "build site paid", "upgrade bought", ">T2<", ">Classroom1<"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// The session is driven by a script with uneven frames (a window's); its recording, replayed on a copy
// of the same data dir, takes the same frames and ends in the same save and report.
TEST(Record, ARecordedSessionReplaysToTheSameSaveAndReport) {
    std::string frames;
    const float durations[] = {1.0f / 60, 1.0f / 60, 0.05f, 1.0f / 30, 0.011f, 1.0f / 60, 0.021f};
    for (int i = 0; i < 1800; ++i) frames += "; dt " + std::to_string(durations[(i * 7 + i / 5) % 7]);
    const std::string script = std::string(kLessonWalk) + "; tap 0.922 0.153 20; press F3 21" + frames;

    const TempDir recorded("record-session"), replayed("record-replay");
    Seed(recorded.path(), kClassroomPaid);
    fs::copy(recorded.path(), replayed.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string session = recorded.File("session.input");
    const RunOutput first = RunIn(recorded.path(), {"--seed", "3", "--input", script, "--record", session});
    const RunOutput again = RunIn(replayed.path(), {"--seed", "3", "--input", session});

    EXPECT_EQ(first.report["frames"], 1800);
    EXPECT_EQ(first.reportText, again.reportText);
    EXPECT_TRUE(first.save == again.save) << "the save files differ";
    const std::string text = ReadFile(session);
    for (const char* line : {"\nscreen 1280 720 0\n", "\ndown A ", "\nup A ", "\npointer 7001 down ",
                             "\ndown F3 ", "\ndt 0.0500000007 x5\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_GT(first.report["students"]["admitted"].get<int>(), 0) << "the walk did something worth replaying";
}

// The bot plays through the input queues as a person would: its session, recorded with uneven frames,
// replays without it to the same end.
TEST(Record, AnAutoplaySessionReplaysWithoutTheBot) {
    std::string frames = "dt 0.0166667 x3000";
    for (int i = 0; i < 1500; ++i) frames += i % 3 == 0 ? "; dt 0.05" : "; dt 0.0333333";
    const TempDir recorded("record-bot"), replayed("record-bot-replay");
    const std::string session = recorded.File("bot.input");
    const RunOutput first =
        RunIn(recorded.path(), {"--autoplay", "--frames", "4500", "--input", frames, "--record", session});
    const RunOutput again = RunIn(replayed.path(), {"--input", session});
    EXPECT_EQ(first.report["frames"], 4500);
    EXPECT_EQ(first.reportText, again.reportText);
    EXPECT_TRUE(first.save == again.save) << "the save files differ";
    EXPECT_GE(first.report["sites_paid"].size(), 2u)
        << "the bot got on: " << first.report["sites_paid"].dump();
    EXPECT_NE(ReadFile(session).find("\npointer "), std::string::npos) << "it steers with the joystick";
}

// A session recorded once and kept: it still reads, and plays its frames the same way every time.
TEST(Record, TheKeptSessionReplaysItsFramesTheSameWayTwice) {
    const std::string session = SCHOOL_SOURCE_DIR "/tests/e2e/sessions/lesson_walk.input";
    ASSERT_TRUE(fs::exists(session)) << session;
    RunOutput runs[2];
    for (RunOutput& run : runs) {
        const TempDir dataDir("record-kept");
        Seed(dataDir.path(), kClassroomPaid);
        run = RunIn(dataDir.path(), {"--input", session});
    }
    EXPECT_EQ(runs[0].report["frames"], 2244) << "the session's frames, no more";
    EXPECT_NEAR(runs[0].report["game_seconds"].get<double>(), 40, 0.06);
    EXPECT_EQ(runs[0].reportText, runs[1].reportText);
    EXPECT_TRUE(runs[0].save == runs[1].save) << "the save files differ";
}

// The frame durations of a recorded session, in order.
std::vector<float> FrameDurations(const std::string& sessionText) {
    std::vector<float> out;
    std::istringstream lines(sessionText);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("dt ", 0) != 0) continue;
        std::istringstream words(line.substr(3));
        words.imbue(std::locale::classic());
        float dt = 0;
        std::string times;
        words >> dt >> times;
        const long n = times.empty() ? 1 : std::stol(times.substr(1));
        out.insert(out.end(), static_cast<size_t>(n), dt);
    }
    return out;
}

// A session played in a real window (tools/record_window_session.sh: X key and mouse events under Xvfb),
// kept with what that run ended in. Replayed headless on a fresh data dir, it ends there too.
TEST(Record, AWindowSessionReplaysHeadlessToTheWindowRunsSaveAndReport) {
    const std::string sessions = SCHOOL_SOURCE_DIR "/tests/e2e/sessions/";
    const std::string session = sessions + "window_walk.input";
    const Json kept = Json::parse(ReadFile(sessions + "window_walk.expected.json"), nullptr, false);
    ASSERT_TRUE(kept.is_object()) << "window_walk.expected.json does not read";
    const Json& keptReport = kept["report"];

    // A window's frames: timed by the clock, so nearly every one differs, some by milliseconds.
    const std::string text = ReadFile(session);
    const std::vector<float> frames = FrameDurations(text);
    ASSERT_EQ(static_cast<long>(frames.size()), keptReport["frames"].get<long>());
    const std::set<float> distinct(frames.begin(), frames.end());
    EXPECT_GT(distinct.size(), frames.size() / 4) << "the durations hardly vary: not a window run";
    const auto [shortest, longest] = std::minmax_element(frames.begin(), frames.end());
    EXPECT_GT(*longest - *shortest, 0.005f) << *shortest << " .. " << *longest;
    for (const char* line : {"\ndown W ", "\nup A ", "\npointer -1 move ", " ui\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    const TempDir dataDir("record-window");
    const RunOutput replay =
        RunIn(dataDir.path(), {"--seed", std::to_string(kept["seed"].get<int>()), "--input", session});
    Json report = replay.report;
    report.erase("timing");
    EXPECT_EQ(report, keptReport)
        << "replayed:\n"
        << report.dump(1) << "\nin the window:\n"
        << keptReport.dump(1)
        << "\n(a change to the game's rules on purpose: record it again with tools/record_window_session.sh)";
    // What the window run did: the pile collected, the site paid, two settings switched off by clicks.
    EXPECT_EQ(Steps(keptReport), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(keptReport["sites_paid"].size(), 1u) << keptReport["sites_paid"].dump();
    EXPECT_EQ(keptReport["hud"]["HUD/Settings/Sound/Label"], "Sound: off");
    EXPECT_EQ(keptReport["hud"]["HUD/Settings/Vibration/Label"], "Vibration: off");

    const SaveSnapshot save = ReadSaveSnapshot(dataDir.path());
    EXPECT_EQ(save.integrity, "ok");
    EXPECT_EQ(save.values.size(), kept["save"].size());
    for (const Json& row : kept["save"]) {
        const std::string key = row["key"];
        const auto it = save.values.find(key);
        ASSERT_NE(it, save.values.end()) << key;
        EXPECT_EQ(it->second.kind, row["kind"].get<std::string>()) << key;
        if (row["value"].is_number()) {
            EXPECT_EQ(it->second.number, row["value"].get<double>()) << key;
        } else {
            EXPECT_EQ(it->second.text, row["value"].get<std::string>()) << key;
        }
    }
}

TEST(Record, InputFilesAndRecordFilesThatFailAreNamed) {
    const TempDir dataDir("record-errors");
    const std::string bad = dataDir.File("bad.input");
    WriteFile(bad, "# a comment\ndown W 1\nwobble 2\n");
    RunResult r = RunSchool({"--headless", "--data-dir", dataDir.path(), "--input", bad});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find(bad + ": bad input action 'wobble 2'"), std::string::npos) << r.out;

    r = RunSchool({"--headless", "--frames", "2", "--data-dir", dataDir.path(), "--record",
                   dataDir.File("no/such/dir/session.input")});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("no/such/dir/session.input"), std::string::npos) << r.out;
}

}  // namespace
