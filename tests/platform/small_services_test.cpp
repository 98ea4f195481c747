/*
 * Checks the small platform services: seeded random numbers, the log, text formatting, number
 * reading, the clock, and the colour and rotation maths. The tests are independent, each building
 * its own generator, clock or table and comparing results with values written out in the test. The
 * log tests differ in that Log is used through static calls, so the file chosen by Log::OpenFile
 * is state shared between calls. They therefore switch the log away from their file before they
 * check what was written or captured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/number_text.h"
#include "platform/random.h"
#include "platform/time.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(Random, WholeNumbersExcludeTheUpperBoundAndFractionsIncludeBoth) {
    Random r(7);
    // With four possible values and 10000 draws from a fixed seed, both ends must turn up. This
    // catches a range that stays within its limits but is too narrow.
    bool sawMin = false, sawTopmost = false;
    for (int i = 0; i < 10000; ++i) {
        int v = r.Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        sawMin |= v == 0;
        sawTopmost |= v == 3;
    }
    EXPECT_TRUE(sawMin && sawTopmost);
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range: the lower bound
    // Reversed limits count as an empty range too, so the result is the lower bound 5, not
    // something between 2 and 5.
    EXPECT_EQ(r.Range(5, 2), 5);
    for (int i = 0; i < 10000; ++i) {
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

// The numbers each seed gives are pinned, so every target (and any rewrite of the generator) must
// give these same ones; a seeded headless run then plays alike everywhere.
TEST(Random, FixedSeedsGiveThePinnedSequences) {
    struct Case {
        uint64_t seed;
        uint64_t first[3];
    };
    const Case cases[] = {
        {0, {0xff5e664aa2264ab1ull, 0x5cb3706844353952ull, 0x76f611e25a5011e3ull}},
        {1, {0x9890a08cc61d98a5ull, 0x91a182125b3dfdc4ull, 0xd3e5dbe3cb93dd47ull}},
        {42, {0xaf1f56fc41a4d2d2ull, 0xbd496f01ee605cebull, 0x8c8b2271e69fdbf6ull}},
        {UINT64_MAX, {0xa06b0c7eb293b576ull, 0x23848e3bb15b1d17ull, 0x3dd2f88534777c69ull}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        for (uint64_t want : c.first) EXPECT_EQ(r.Next(), want) << "seed " << c.seed;
        r.Seed(c.seed);  // seeding again starts the sequence over
        EXPECT_EQ(r.Next(), c.first[0]) << "seed " << c.seed;
    }

    // Pins the mapping onto a range as well: the raw sequence could stay the same while a
    // different mapping changed seeded runs.
    Random whole(42);
    for (int want : {378, 875, 270, 240, 691, 800, 136, 294}) EXPECT_EQ(whole.Range(0, 1000), want);
    Random fraction(7);
    // Nine significant digits identify a float exactly, so plain equality is right here and a
    // tolerance would hide a drift.
    for (float want : {0.601429582f, 0.561647832f, 0.0248975176f}) EXPECT_EQ(fraction.Value(), want);
}

TEST(Log, LevelsGoToTheCaptureAndTheFile) {
    TempDir dir("log");
    LogCapture capture;
    ASSERT_TRUE(Log::OpenFile(dir.File("game.log")));
    Log::Debug("hidden by default");
    Log::Info("hello");
    Log::Warning(Format("%d warnings", 2));
    // Leaves game.log before it is read back, so the comparison below does not depend on when
    // lines are flushed.
    Log::OpenFile("");
    EXPECT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "2 warnings"), 1);
    std::ifstream in(dir.File("game.log"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[info] hello\n[warning] 2 warnings\n");
}

TEST(Log, AFileThatCannotBeOpenedOrWrittenIsSaidOnceAndTheLogGoesOn) {
    TempDir dir("log");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {{dir.path(), "Is a directory"},
                          {dir.File("none/game.log"), "No such file"},
                          {"/dev/full", "No space left"}};
    for (const Case& c : cases) {
        // This path opens normally and fails on writing, unlike the two cases above, which fail on
        // opening. Systems without it skip the case.
        if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;  // a full disk on demand
        LogCapture capture;
        Log::OpenFile(c.path);
        Log::Info("first");
        Log::Info("second");
        Log::OpenFile("");
        // Two messages were sent, so a warning for each failed write would count 2 here. Counting
        // after the file is let go also includes an error that shows up on the last flush.
        EXPECT_EQ(capture.Count(LogLevel::Warning, c.path), 1) << c.path;
        EXPECT_EQ(capture.Count(LogLevel::Warning, c.reason), 1) << c.path;
        EXPECT_EQ(capture.Count(LogLevel::Info), 2) << c.path;
    }
}

TEST(Format, LongTextsAreNotCut) {
    const std::string long_(1000, 'x');
    EXPECT_EQ(Format("%s!", long_.c_str()), long_ + "!");
}

TEST(NumberText, ReadsBaseTenWithinRangeAndNeverWraps) {
    // Lies outside [-5, 1000], so it can't be a valid reading. It is also the starting value of
    // both outputs, which shows that a refused text leaves them unchanged.
    constexpr double kNo = -99;  // refused
    struct Case {
        const char* text;
        double whole, number;  // what each reads, in [-5, 1000]
    };
    // 4294967297 is 2^32 + 1: wrapped to 32 bits it would become 1 and look in range. "1e3" is
    // refused as a whole number although its value is whole, because exponents belong to
    // ParseNumber alone.
    const Case cases[] = {
        {"0", 0, 0},           {"1000", 1000, 1000},     {"-5", -5, -5},
        {"010", 10, 10},       {"1.5", kNo, 1.5},        {".5", kNo, 0.5},
        {"1e3", kNo, 1000},    {"1001", kNo, kNo},       {"-6", kNo, kNo},
        {"1000.01", kNo, kNo}, {"4294967297", kNo, kNo}, {"99999999999999999999", kNo, kNo},
        {"1e400", kNo, kNo},   {"nan", kNo, kNo},        {"inf", kNo, kNo},
        {"-inf", kNo, kNo},    {"0x10", kNo, kNo},       {"0x1p3", kNo, kNo},
        {"+5", kNo, kNo},      {" 5", kNo, kNo},         {"5 ", kNo, kNo},
        {"5x", kNo, kNo},      {"", kNo, kNo},           {"-", kNo, kNo},
        {"e", kNo, kNo},
    };
    for (const Case& c : cases) {
        long n = static_cast<long>(kNo);
        double d = kNo;
        std::string whyWhole, whyNumber;
        EXPECT_EQ(ParseWholeNumber(c.text, -5, 1000, n, whyWhole), c.whole != kNo) << c.text;
        EXPECT_EQ(ParseNumber(c.text, -5, 1000, d, whyNumber), c.number != kNo) << c.text;
        EXPECT_EQ(static_cast<double>(n), c.whole) << c.text;
        EXPECT_EQ(d, c.number) << c.text;
        EXPECT_EQ(whyWhole.empty(), c.whole != kNo) << c.text;
        EXPECT_EQ(whyNumber.empty(), c.number != kNo) << c.text;
    }
}

TEST(Clock, AdvancesGameAndRealTimeAlike) {
    Clock c;
    for (int i = 0; i < 3; ++i) c.Advance(0.1f, 0.1f);
    EXPECT_EQ(c.frameCount, 3);
    // 0.1f has no exact binary form, so the sum needs a tolerance. The two clocks get identical
    // additions and can be compared exactly below.
    EXPECT_NEAR(c.time, 0.3, 1e-6);
    EXPECT_EQ(c.time, c.realTime);
}

TEST(Math, ColoursConvertAndLookRotationFacesItsTarget) {
    // 0.5 * 255 is 127.5, which must round up to 128; cutting off the fraction would give 127.
    EXPECT_EQ(ToRgba32(RgbaF{1, 0.5f, 0, 1}), (Rgba32{255, 128, 0, 255}));
    EXPECT_EQ(ToRgba32(RgbaF{2, -1, 0, 1}), (Rgba32{255, 0, 0, 255}));  // clamped
    // The last direction is almost straight down, where a vertical up vector is nearly parallel to
    // it and a look rotation is hardest to build.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -1, 0.001f}};
    for (Vec3 d : dirs) {
        Vec3 f = LookRotation(d) * kForward;
        EXPECT_NEAR(glm::dot(f, glm::normalize(d)), 1.0f, 1e-4) << d.x << "," << d.y << "," << d.z;
    }
}

}  // namespace
