/*
 * Sends events through the publisher and stats front ends and checks what ends up in memory and in
 * analytics.jsonl, where each event is one JSON object on its own line. The tests open a data
 * directory before sending, because that connects the file, and then read the file back and parse
 * it. Time comes from the world's frames and is stored with the event as "t". The cases go from a
 * plain round trip through awkward text and a second session to a path that cannot be opened. The
 * last test writes to the file sink directly, in a child process that is killed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.h"
#include "platform/analytics/jsonl_file_sink.h"
#include "platform/log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Declare it before the World in a test. Locals are destroyed in reverse order, so the world and
// its sinks go first and the directory object last.
struct AnalyticsDir : TempDir {
    AnalyticsDir() : TempDir("analytics") {}
    std::string file() const { return File("analytics.jsonl"); }
};

// Binary mode leaves carriage returns in place, so a stray one is not hidden. A file that cannot
// be opened gives an empty list, which the size checks in the tests then catch.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(Analytics, LinesParseBackWithTheirFields) {
    AnalyticsDir dir;
    World world;
    Analytics& a = world.GetOrCreate<Analytics>();
    a.OpenDataDir(dir.path());
    // Runs beside the file, so the same event can be compared as an object in memory and as
    // written text.
    RecordingSink& rec = a.AddSink(std::make_unique<RecordingSink>());
    Publisher& p = a.publisher();
    Stats& s = a.stats();

    struct Case {
        std::function<void()> call;
        json want;  // without "t"
    };
    // Empty parts at the end are dropped, so "A", "", "" gives only "A". An empty part before a
    // filled one stays, so "B" keeps its second place. JSON has no NaN, so such a value is written
    // as null.
    const Case cases[] = {
        {[&] { s.Initialise(); }, {{"sdk", "stats"}, {"event", "Initialise"}}},
        {[&] { p.GameplayStarted(); }, {{"sdk", "publisher"}, {"event", "GameplayStarted"}}},
        {[&] { p.TutorialStepCompleted(); }, {{"sdk", "publisher"}, {"event", "TutorialStepCompleted"}}},
        {[&] { p.TutorialStepStarted(2); },
         {{"sdk", "publisher"}, {"event", "TutorialStepStarted"}, {"step", 2}}},
        // A completion names no step: it never borrows the last started one.
        {[&] { p.TutorialStepCompleted(); }, {{"sdk", "publisher"}, {"event", "TutorialStepCompleted"}}},
        {[&] { p.ProgressionEvent(ProgressionStatus::Start, "Floor1"); },
         {{"sdk", "publisher"}, {"event", "ProgressionEvent"}, {"status", "Start"}, {"parts", {"Floor1"}}}},
        {[&] { p.ProgressionEvent(ProgressionStatus::Complete, "Floor1", "Library", "Shelf"); },
         {{"sdk", "publisher"},
          {"event", "ProgressionEvent"},
          {"status", "Complete"},
          {"parts", {"Floor1", "Library", "Shelf"}}}},
        {[&] { p.ProgressionEvent(ProgressionStatus::Fail, "A", "", ""); },
         {{"sdk", "publisher"}, {"event", "ProgressionEvent"}, {"status", "Fail"}, {"parts", {"A"}}}},
        {[&] { p.ProgressionEvent(ProgressionStatus::Fail, "", "B"); },
         {{"sdk", "publisher"}, {"event", "ProgressionEvent"}, {"status", "Fail"}, {"parts", {"", "B"}}}},
        {[&] { s.DesignEvent("upgrade:desk"); },
         {{"sdk", "stats"}, {"event", "DesignEvent"}, {"id", "upgrade:desk"}}},
        {[&] { s.DesignEvent("money", 12.5f); },
         {{"sdk", "stats"}, {"event", "DesignEvent"}, {"id", "money"}, {"value", 12.5}}},
        {[&] { s.DesignEvent("nan", std::numeric_limits<float>::quiet_NaN()); },
         {{"sdk", "stats"}, {"event", "DesignEvent"}, {"id", "nan"}, {"value", nullptr}}},
    };
    for (const Case& c : cases) {
        world.Frame(0.25f, 0.25f);  // t follows the world's real time
        c.call();
    }

    const std::vector<std::string> lines = ReadLines(dir.file());
    ASSERT_EQ(lines.size(), std::size(cases));
    ASSERT_EQ(rec.events.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix. Parsing would not show that "t" comes first, since comparing JSON objects
        // ignores the order of keys.
        EXPECT_EQ(lines[i].rfind("{\"t\":", 0), 0u) << lines[i];
        json want = cases[i].want;
        // One frame of 0.25 s runs before each call, so the third event has t = 0.75. Quarters are
        // exact in binary, which is why the comparison needs no tolerance.
        want["t"] = 0.25 * static_cast<double>(i + 1);
        EXPECT_EQ(json::parse(lines[i]), want) << lines[i];
        EXPECT_EQ(ToJsonLine(rec.events[i]), lines[i]);
    }
}

// Ids hold quotes, line breaks, control characters and text that looks like JSON. The number of
// lines is part of the proof: a line break written unescaped would split one event in two.
TEST(Analytics, DesignEventIdsCannotBreakTheLine) {
    const std::string ids[] = {
        "say \"hi\"",       "two\nlines",     "cr\rlf\n",          "tab\there", "back\\slash",
        "\x01\x1f control", "naïve ü 学校 🎓", "}{\"event\":\"x\"", "",          "\xe2\x80\xa8 sep",
    };
    AnalyticsDir dir;
    World world;
    Analytics& a = world.GetOrCreate<Analytics>();
    a.OpenDataDir(dir.path());
    for (const std::string& id : ids) a.stats().DesignEvent(id);
    // Kept out of `ids` because it does not come back unchanged. The two bytes are not valid
    // UTF-8, and each is replaced by U+FFFD, which is the three bytes ef bf bd, twice in a row.
    a.stats().DesignEvent("bad \xff\xfe byte");

    const std::vector<std::string> lines = ReadLines(dir.file());
    ASSERT_EQ(lines.size(), std::size(ids) + 1);
    for (size_t i = 0; i < std::size(ids); ++i) {
        const json j = json::parse(lines[i]);
        EXPECT_EQ(j.at("id"), ids[i]) << lines[i];
        EXPECT_EQ(j.at("event"), "DesignEvent");
    }
    EXPECT_EQ(json::parse(lines.back()).at("id"), "bad \xef\xbf\xbd\xef\xbf\xbd byte");
}

// The first world ends with its block before the second opens the same directory. Its two lines
// must still be there, so 2 + 1 gives 3.
TEST(Analytics, SecondSessionAppends) {
    AnalyticsDir dir;
    {
        World world;
        world.GetOrCreate<Analytics>().OpenDataDir(dir.path());
        world.GetOrCreate<Analytics>().stats().Initialise();
        world.Frame(1, 1);
        world.GetOrCreate<Analytics>().publisher().GameplayStarted();
    }
    {
        World world;
        world.GetOrCreate<Analytics>().OpenDataDir(dir.path());
        world.GetOrCreate<Analytics>().stats().DesignEvent("again");
    }
    const std::vector<std::string> lines = ReadLines(dir.file());
    ASSERT_EQ(lines.size(), 3u);
    const char* events[] = {"Initialise", "GameplayStarted", "DesignEvent"};
    const double times[] = {0, 1, 0};  // each session counts from its own start
    for (size_t i = 0; i < 3; ++i) {
        const json j = json::parse(lines[i]);
        EXPECT_EQ(j.at("event"), events[i]);
        EXPECT_EQ(j.at("t"), times[i]);
    }
}

TEST(Analytics, UnwritablePathLogsOneErrorAndDropsEvents) {
    AnalyticsDir dir;
    const std::string notADir = dir.path() + "/plain-file";
    std::ofstream(notADir) << "x";  // a file where the data dir should be: fails even for root
    // Captures from Debug upwards and is in place before the directory is opened, so it sees the
    // error as well as the line for each event.
    LogCapture log(LogLevel::Debug);
    World world;
    Analytics& a = world.GetOrCreate<Analytics>();
    a.OpenDataDir(notADir);
    for (int i = 0; i < 3; ++i) {
        a.stats().DesignEvent("lost");
        a.publisher().GameplayStarted();
    }
    // Six events are sent to a file that could not be opened, yet there is one error and not one
    // per event. The loop below checks that it names the full path.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    for (const LogLine& l : log.lines) {
        if (l.level == LogLevel::Error) {
            EXPECT_NE(l.text.find(notADir + "/analytics.jsonl"), std::string::npos) << l.text;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Debug), 6);  // the log sink still sees every event
    EXPECT_FALSE(fs::exists(notADir + "/analytics.jsonl"));
}

// SIGKILL cannot be caught, so only what the sink has already handed to the system survives. Lines
// still held in a buffer of the process would be lost and the count of 3 would fail.
TEST(Analytics, KilledProcessKeepsWrittenEvents) {
    AnalyticsDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        JsonlFileSink sink(dir.file());
        for (int i = 0; i < 3; ++i)
            sink.Write({static_cast<double>(i), AnalyticsSdk::Stats, "DesignEvent", {}});
        std::raise(SIGKILL);  // no destructors, no flush at exit
        // Reached only if the signal did not end the process. It keeps the child from running on
        // into the parent's checks, and the normal exit then fails the WIFSIGNALED check.
        std::_Exit(0);
    }
    int status = 0;
    // Waiting comes before reading, so the child has finished writing when the file is opened.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> lines = ReadLines(dir.file());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[2]).at("t"), 2.0);
}

}  // namespace
