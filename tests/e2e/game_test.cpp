// The whole game as a player starts it: the school executable, headless, on its own data dir.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/save/open_save_store.h"
#include "run_school.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::json;

// Each line is parsed on its own and blank ones are skipped; a line that is not valid JSON throws
// and fails the test.
std::vector<Json> AnalyticsLines(const std::string& dataDir) {
    std::vector<Json> out;
    std::istringstream in(ReadFile(dataDir + "/analytics.jsonl"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

// A null id matches events with any id or none. Fields are read with a default, so a line lacking
// one simply does not match instead of throwing.
int CountEvents(const std::vector<Json>& lines, const char* sdk, const char* event,
                const char* id = nullptr) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Json& j) {
        return j.value("sdk", "") == sdk && j.value("event", "") == event && (!id || j.value("id", "") == id);
    }));
}

// Used as one plain key of the report's "hud" object; the slashes are part of the key, not a path
// through nested objects.
constexpr const char* kMoneyText = "HUD/InGamePanel/MoneyCounter/Count";

TEST(Game, FreshRunGoesFromSplashToGameAndCountsTheFirstMinute) {
    const TempDir dataDir("game-fresh");
    const std::string& data = dataDir.path();
    const std::string report = data + "/report.json";
    RunResult r =
        RunSchool({"--headless", "--seconds", "90", "--dt", "0.05", "--data-dir", data, "--report", report});
    ASSERT_EQ(r.exitCode, 0) << r.out;

    const Json rep = Json::parse(ReadFile(report));
    EXPECT_EQ(rep["scene"], "game");
    // The default turns an absent label into a readable mismatch instead of an exception.
    EXPECT_EQ(rep["hud"].value(kMoneyText, "<missing>"), "0") << rep["hud"].dump();

    const std::vector<Json> events = AnalyticsLines(data);
    EXPECT_EQ(CountEvents(events, "publisher", "GameplayStarted"), 1);
    EXPECT_EQ(CountEvents(events, "stats", "DesignEvent", "GameplayStarted"), 1);
    EXPECT_EQ(CountEvents(events, "stats", "DesignEvent", "TutorialStepStarted: 0"), 1);
    // Minutes count from the game's start, a second after the splash: one minute in 90 s, not two.
    EXPECT_EQ(CountEvents(events, "stats", "DesignEvent", "PlayTimeReached: 1"), 1);
    // The second minute would be reached at about 121 s, well past the end of this run.
    EXPECT_EQ(CountEvents(events, "stats", "DesignEvent", "PlayTimeReached: 2"), 0);
    for (const Json& e : events)
        if (e.value("id", "") == "PlayTimeReached: 1") {
            // One second of splash plus 60 s of play gives 61; the tolerance of 0.2 s is four
            // frames. The count above guarantees that this check is reached.
            EXPECT_NEAR(e["t"].get<double>(), 61, 0.2) << e.dump();
        }

    const std::string log = ReadFile(data + "/game.log");
    for (const char* line :
         {"[VaboAnalitycs] - GameplayStarted Event Called!", "[Stats] - GameplayStarted Event Called!",
          "[Stats] - PlayTimeReached Event Called! Result: 1"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST(Game, SavedMoneyComesBackOnTheHudInTheShortFormat) {
    struct Case {
        int money;
        const char* shown;
    };
    // One case for each form: 899 is below a thousand and shown whole, 12345 is 12.345 thousand
    // and keeps one decimal, 2500000 becomes 2.5 million.
    const Case cases[] = {{12345, "12.3k"}, {899, "899"}, {2500000, "2.5M"}};
    for (const Case& c : cases) {
        // A new directory for each case, so no count or report carries over from the one before.
        const TempDir dataDir("game-saved");
        const std::string& data = dataDir.path();
        {
            // The store lives in its own block so that it is destroyed before the executable opens
            // the same data dir.
            OpenedSaveStore opened = OpenSaveStore(data);
            ASSERT_TRUE(opened.store) << opened.error;
            opened.store->SetInt("moneyCount", c.money);
        }
        const std::string report = data + "/report.json";
        RunResult r = RunSchool(
            {"--headless", "--seconds", "2", "--dt", "0.05", "--data-dir", data, "--report", report});
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const Json rep = Json::parse(ReadFile(report));
        EXPECT_EQ(rep["scene"], "game") << c.money;
        EXPECT_EQ(rep["hud"].value(kMoneyText, "<missing>"), c.shown) << c.money;

        OpenedSaveStore reopened = OpenSaveStore(data);
        ASSERT_TRUE(reopened.store) << reopened.error;
        // The default of -1 tells a missing key from a saved count.
        EXPECT_EQ(reopened.store->GetInt("moneyCount", -1), c.money) << "loading the game keeps the count";
    }
}

// A player's clear-save from a terminal: no window is needed, progress goes, the switches stay.
TEST(Game, ClearSaveNeedsNoDisplayAndKeepsTheSettings) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const TempDir dataDir("game-clear");
    const std::string& data = dataDir.path();
    {
        OpenedSaveStore opened = OpenSaveStore(data);
        ASSERT_TRUE(opened.store) << opened.error;
        opened.store->SetInt("moneyCount", 500);
    }
    // The switches are mixed on purpose for the check below: a reset that gave them all one value
    // would change the file.
    const std::string settings = R"({"sound": false, "music": true, "vibration": false})";
    WriteFile(data + "/settings.json", settings);

    // Run without --headless while both display variables are unset, so success shows that
    // clearing opens no window.
    RunResult r = RunSchool({"--clear-save", "--data-dir", data});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(ReadFile(data + "/game.log").find("All Data Cleared!"), std::string::npos);
    {
        OpenedSaveStore reopened = OpenSaveStore(data);
        ASSERT_TRUE(reopened.store) << reopened.error;
        EXPECT_FALSE(reopened.store->HasKey("moneyCount"));
    }
    // Compared as text, so even rewriting the same settings with other spacing would fail.
    EXPECT_EQ(ReadFile(data + "/settings.json"), settings);

    // A play run, though, needs a display and says what to do instead.
    RunResult play = RunSchool({"--data-dir", data});
    // Exit code 1, not the 2 of a bad flag: the command line is valid but the run cannot start.
    EXPECT_EQ(play.exitCode, 1);
    EXPECT_NE(play.out.find("--headless"), std::string::npos) << play.out;
}

// The picture a headless run leaves: a PNG of the size asked for (the pixels are checked elsewhere).
TEST(Game, HeadlessScreenshotWritesAPngOfTheAskedSize) {
    const TempDir dataDir("game-shot");
    const std::string& data = dataDir.path();
    struct Case {
        // Left empty, no size flag is passed and the default of 1280x720 is expected.
        std::vector<std::string> size;
        uint32_t width, height;
    };
    const Case cases[] = {{{}, 1280, 720}, {{"--screenshot-size", "360x640"}, 360, 640}};
    for (const Case& c : cases) {
        // Both cases write to the same path, so the second also shows that an existing picture is
        // replaced: a leftover 1280x720 would fail the 360x640 check.
        const std::string png = data + "/shot.png";
        std::vector<std::string> args = {"--headless", "--seconds",    "2", "--dt", "0.05", "--data-dir",
                                         data,         "--screenshot", png};
        args.insert(args.end(), c.size.begin(), c.size.end());
        RunResult r = RunSchool(args);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const std::string bytes = ReadFile(png);
        // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
        // each. Width follows at byte 16 and height at byte 20, so both need 24 bytes.
        ASSERT_GE(bytes.size(), 24u);
        // The signature's first byte is not a letter; the name starts at byte 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        // PNG stores numbers with the high byte first: 1280 is 0, 0, 5, 0, and 5 << 8 gives 1280.
        // The cast to uint8_t matters for bytes above 127, such as the low byte of 720 (0xD0),
        // which a signed char would extend into the upper bits.
        auto be32 = [&](size_t at) {
            uint32_t v = 0;
            for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
            return v;
        };
        EXPECT_EQ(be32(16), c.width);
        EXPECT_EQ(be32(20), c.height);
    }
}

// A player walks forward from the start onto the loose book with the W key: the book joins the
// stack, the books counter appears on the HUD with 1 and the count is saved.
TEST(Game, WalkingOntoABookPicksItUpShowsItAndSavesIt) {
    const TempDir dataDir("game-walk");
    const std::string& data = dataDir.path();
    const std::string report = data + "/report.json";
    // The key goes down at 1.5 s, after the one-second splash, and is held for 1.1 s. The run
    // continues to 4 s, leaving time for the pickup to reach the HUD and the save.
    RunResult r = RunSchool({"--headless", "--seconds", "4", "--dt", "0.02", "--data-dir", data, "--report",
                             report, "--input", "hold W 1.5-2.6"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Json rep = Json::parse(ReadFile(report));
    EXPECT_EQ(rep["hud"].value("HUD/InGamePanel/BooksCounter/Count", "<missing>"), "1") << rep["hud"].dump();
    OpenedSaveStore saved = OpenSaveStore(data);
    ASSERT_TRUE(saved.store) << saved.error;
    // Read from the store after the process has ended, so the count really reached the disk; -1
    // would mean it was not saved at all.
    EXPECT_EQ(saved.store->GetInt("Books", -1), 1);
}

}  // namespace
