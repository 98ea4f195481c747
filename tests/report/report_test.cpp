// The report's pieces on their own: the chart of a long run, and the save store it watches money through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/save/memory_save_store.h"
#include "platform/save/save_transaction.h"
#include "report/report_chart.h"
#include "report/save_write_watch.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Eight hours sampled every second: the chart goes by hours, stays a few thousand points per line and
// keeps the highest money of every stretch it thins.
TEST(ReportChart, ALongRunIsDrawnInHoursWithItsPeaksAndEscapedLabels) {
    PlayLog log;
    for (int s = 0; s < 8 * 3600; ++s)
        log.samples.push_back({static_cast<double>(s), s == 12345 ? 5000 : s % 600, s / 3600, s % 7});
    log.marks.push_back({PlayMark::Kind::TutorialStep, 10, "step 1"});
    log.marks.push_back({PlayMark::Kind::SitePaid, 11, "Site_<Cafe>"});
    log.marks.push_back({PlayMark::Kind::Upgrade, 7200, "Player Speed Upgraded & more"});
    log.marks.push_back({PlayMark::Kind::Upgrade, 9000, "Cleaner Upgrade Bought  Index: 1"});
    log.title = "totals";
    const std::string svg = ReportChartSvg(log, 8 * 3600);

    EXPECT_NE(svg.find("game time [h]"), std::string::npos);
    EXPECT_NE(svg.find(">&lt;Cafe&gt;<"), std::string::npos);
    EXPECT_NE(svg.find(">T1<"), std::string::npos);
    EXPECT_NE(svg.find(">Cleaner 2<"), std::string::npos) << "the level as the panel shows it";
    EXPECT_NE(svg.find("Upgraded &amp; more"), std::string::npos);
    EXPECT_NE(svg.find(">5000<"), std::string::npos) << "the money axis reaches the one peak";
    EXPECT_EQ(Count(svg, "<polyline"), 3u);
    EXPECT_LT(Count(svg, ","), 3u * 2 * 3000 + 100) << "thinned";
    EXPECT_LT(svg.size(), 400000u);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
}

// A whole-school run: the tutorial's steps within its first minutes share a label, and the last mark,
// at the very end, keeps its label inside the plot.
TEST(ReportChart, CrowdedAndLastLabelsStayReadableInsideThePlot) {
    PlayLog log;
    for (int s = 0; s <= 3000; s += 10)
        log.samples.push_back({static_cast<double>(s), s % 700, s / 500, s % 9});
    for (int step = 0; step <= 8; ++step) {
        log.marks.push_back({PlayMark::Kind::TutorialStep, 6.0 * step, "step " + std::to_string(step)});
        if (step == 1) log.marks.push_back({PlayMark::Kind::SitePaid, 7, "Site_Classroom1"});  // in between
    }
    log.marks.push_back({PlayMark::Kind::TutorialStep, 260, "step 9"});
    log.marks.push_back({PlayMark::Kind::SitePaid, 3000, "Site_Playground"});
    const std::string svg = ReportChartSvg(log, 3000);

    EXPECT_NE(svg.find(">T0-T8<"), std::string::npos) << "close steps share one label";
    EXPECT_NE(svg.find(">T9<"), std::string::npos) << "a step apart keeps its own";
    EXPECT_NE(svg.find(">Classroom1<"), std::string::npos);
    EXPECT_EQ(svg.find(">T3<"), std::string::npos);
    EXPECT_EQ(Count(svg, "stroke-dasharray"), 2u * 10 + 1) << "every step keeps its lines (and the legend's)";
    const size_t label = svg.find(">Playground<");
    ASSERT_NE(label, std::string::npos);
    const size_t x = svg.rfind("x='", label);
    const double start = std::stod(svg.substr(x + 3));
    EXPECT_LE(start + 6 * 10, 1200 - 40) << "the label ends inside the plot";
    EXPECT_GE(start, 90);
}

TEST(ReportChart, ARunThatNeverReachedTheGameStillGivesAChart) {
    for (double end : {0.0, 3.0}) {
        const std::string svg = ReportChartSvg(PlayLog{}, end);
        EXPECT_EQ(svg.rfind("<svg", 0), 0u);
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
        EXPECT_EQ(svg.find("nan"), std::string::npos) << end;
        EXPECT_EQ(svg.find("inf"), std::string::npos) << end;
    }
}

// The watch hands every write on and tells about whole numbers; a group on it lands or vanishes on
// the real store as one.
TEST(SaveWriteWatch, PassesWritesOnAndKeepsGroupsWhole) {
    MemorySaveStore inner;
    std::vector<std::pair<std::string, int>> seen;
    SaveWriteWatch watch(
        inner, [&seen](std::string_view key, int32_t v) { seen.emplace_back(std::string(key), v); });
    watch.SetInt("moneyCount", 5);
    watch.SetFloat("speed", 2.5f);
    EXPECT_EQ(inner.GetInt("moneyCount", 0), 5);
    EXPECT_EQ(inner.GetFloat("speed", 0), 2.5f);
    {
        SaveTransaction kept(watch);
        EXPECT_TRUE(kept.Active());
        watch.SetInt("moneyCount", 7);
        EXPECT_TRUE(kept.Commit());
    }
    {
        SaveTransaction dropped(watch);
        watch.SetInt("moneyCount", 9);
        EXPECT_EQ(watch.GetInt("moneyCount", 0), 9) << "a group sees its own writes";
    }
    EXPECT_EQ(inner.GetInt("moneyCount", 0), 7) << "the dropped group's write is gone";
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"moneyCount", 5}, {"moneyCount", 7}, {"moneyCount", 9}}));
}

}  // namespace
