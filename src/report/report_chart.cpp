/*
 * Builds the chart as one SVG string, appended piece by piece, and hands it to the file writer.
 * The highest money and count among the samples fix the scale of two Plot objects, which turn
 * times and values into coordinates for everything drawn over them. Later SVG elements cover
 * earlier ones, so axes and grid come first, then the marks with their labels, then the three
 * sample lines. Labels are settled in two passes over the marks, one for the text and one for the
 * place, and both count on marks listed in order of time.
 */
#include "report/report_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_write.h"

namespace {

constexpr double kWidth = 1200, kHeight = 760;
constexpr double kLeft = 90, kRight = 40;
// The space above the money plot holds the title lines and the label rows: with seven rows of 13
// the highest label sits at y = 66, just under the second title line at 46. Move these together
// with the rows.
constexpr double kMoneyTop = 150, kMoneyBottom = 420;
constexpr double kCountTop = 460, kCountBottom = 680;
constexpr size_t kMostPoints = 3000;  // per line; longer runs keep each bucket's lowest and highest

const char* const kMoneyColour = "#2e8b3a";
const char* const kRoomsColour = "#1f5fbf";
const char* const kInsideColour = "#e07b00";
const char* const kStepColour = "#888888";
const char* const kSiteColour = "#8e3fb5";
const char* const kUpgradeColour = "#c62828";

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One call adds at most 1023 bytes. vsnprintf returns the length it wanted, not what it stored,
// hence the min. Text without a bound, such as a line's points, has to be added in small pieces.
void Append(std::string& out, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

// For text between tags only: the single quote stays as it is, and the attributes in this file are
// quoted with it.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// 1, 2 or 5 times a power of ten, giving about `ticks` steps over `range`.
double NiceStep(double range, int ticks) {
    // Zero would reach log10 below; a step of 1 also keeps the axis loops moving when there is
    // nothing to show.
    if (range <= 0) return 1;
    const double raw = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // For a range of 230 and 5 ticks, raw is 46, power 10 and f 4.6, so the step is 50.
    return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
}

// Short labels for the chart: "T3", "Classroom1", "Player Speed 1" (the level as the panel shows it).
std::string ChartLabel(const PlayMark& m) {
    // rfind with position 0 tests for a prefix: it can match only at the very start.
    const std::string& text = m.label;
    switch (m.kind) {
        case PlayMark::Kind::TutorialStep:
            return "T" + (text.rfind("step ", 0) == 0 ? text.substr(5) : text);
        case PlayMark::Kind::SitePaid:
            return text.rfind("Site_", 0) == 0 ? text.substr(5) : text;
        case PlayMark::Kind::Upgrade:
            break;
    }
    // "Player Speed Upgraded  Index: 0" is cut to "Player Speed", and the index, counted from 0,
    // is shown as 1. The 9 added further down is the length of this separator and must change with
    // it.
    const size_t index = text.find("  Index: ");
    if (index == std::string::npos) return text;
    std::string name = text.substr(0, index);
    // The longer ending has to come before " Bought", which would otherwise be cut first and leave
    // " Upgrade" behind.
    for (const char* word : {" Upgraded", " Upgrade Bought", " Bought"})
        if (const size_t at = name.rfind(word);
            at != std::string::npos && at + std::strlen(word) == name.size())
            name.resize(at);
    return name + " " + std::to_string(std::atoi(text.c_str() + index + 9) + 1);
}

struct TimeUnit {
    double seconds;
    const char* name;
};
// Limits belong to the smaller unit: a run of exactly 600 s is still shown in seconds, and one of
// 7200 s as 120 min.
TimeUnit UnitFor(double end) {
    if (end <= 600) return {1, "s"};
    if (end <= 3 * 3600) return {60, "min"};
    return {3600, "h"};
}

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

class Plot {
public:
    // An end or maximum of zero becomes 1, since X and Y divide by them.
    Plot(double end, double top, double bottom, double maxValue)
        : end_(end > 0 ? end : 1), top_(top), bottom_(bottom), max_(maxValue > 0 ? maxValue : 1) {}
    double X(double t) const { return kLeft + (kWidth - kLeft - kRight) * t / end_; }
    // SVG's y grows downwards, so value 0 lies on the bottom edge and the maximum on the top one.
    double Y(double v) const { return bottom_ - (bottom_ - top_) * v / max_; }
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    double max() const { return max_; }

private:
    double end_, top_, bottom_, max_;
};

// Value axis with grid lines and its label, turned along the axis.
void ValueAxis(std::string& svg, const Plot& p, const char* label) {
    const double step = NiceStep(p.max(), 5);
    // The small slack keeps the topmost line when repeated adding lands a hair above the maximum.
    for (double v = 0; v <= p.max() + step * 1e-9; v += step) {
        Append(svg, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='#e4e4e4'/>\n", kLeft, p.Y(v),
               kWidth - kRight, p.Y(v));
        Append(svg, "<text x='%.1f' y='%.1f' text-anchor='end' font-size='12'>%s</text>\n", kLeft - 6,
               p.Y(v) + 4, Number(v).c_str());
    }
    const double mid = (p.top() + p.bottom()) / 2;
    Append(svg,
           "<text x='22' y='%.1f' font-size='14' text-anchor='middle' transform='rotate(-90 22 "
           "%.1f)'>%s</text>\n",
           mid, mid, label);
    Append(svg, "<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' fill='none' stroke='#444'/>\n", kLeft,
           p.top(), kWidth - kLeft - kRight, p.bottom() - p.top());
}

// The samples' indices to draw: all of them, or per bucket the first, lowest, highest and last.
std::vector<size_t> Thinned(const std::vector<PlaySample>& s,
                            const std::function<int(const PlaySample&)>& value) {
    std::vector<size_t> keep;
    if (s.size() <= kMostPoints) {
        for (size_t i = 0; i < s.size(); ++i) keep.push_back(i);
        return keep;
    }
    // Four points for each of 750 buckets stay within kMostPoints. With 4096 samples a bucket
    // spans five or six of them, and short peaks survive because its extremes are kept.
    const size_t buckets = kMostPoints / 4;
    for (size_t b = 0; b < buckets; ++b) {
        const size_t from = s.size() * b / buckets, to = s.size() * (b + 1) / buckets;
        if (from >= to) continue;
        size_t lo = from, hi = from;
        for (size_t i = from; i < to; ++i) {
            if (value(s[i]) < value(s[lo])) lo = i;
            if (value(s[i]) > value(s[hi])) hi = i;
        }
        std::vector<size_t> four{from, lo, hi, to - 1};
        // Back into time order, since the lowest may come after the highest. Sorting also puts
        // equal indices side by side, so the check below drops them.
        std::sort(four.begin(), four.end());
        for (size_t i : four)
            if (keep.empty() || keep.back() != i) keep.push_back(i);
    }
    return keep;
}

// Drawn as steps: a value holds until the next sample.
void Line(std::string& svg, const Plot& p, const std::vector<PlaySample>& s,
          const std::function<int(const PlaySample&)>& value, const char* colour) {
    if (s.empty()) return;
    svg += "<polyline fill='none' stroke-width='2' stroke='";
    svg += colour;
    svg += "' points='";
    bool first = true;
    double lastY = 0;
    for (size_t i : Thinned(s, value)) {
        const double x = p.X(s[i].at), y = p.Y(value(s[i]));
        // The extra point at the old height makes the step: going from 10 to 30, the line runs
        // level to the new x and then straight up.
        if (!first) Append(svg, "%.1f,%.1f ", x, lastY);
        Append(svg, "%.1f,%.1f ", x, y);
        first = false;
        lastY = y;
    }
    svg += "'/>\n";
}

// `dash` is a whole attribute with its leading space, or empty for a solid line; it goes into the
// tag unchanged.
void LegendEntry(std::string& svg, double x, double y, const char* colour, const char* dash,
                 const char* text) {
    Append(svg, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='%s' stroke-width='2'%s/>\n", x, y - 4,
           x + 26, y - 4, colour, dash);
    Append(svg, "<text x='%.1f' y='%.1f' font-size='13'>%s</text>\n", x + 32, y, text);
}

}  // namespace

std::string ReportChartSvg(const PlayLog& log, double end) {
    const std::vector<PlaySample>& s = log.samples;
    int maxMoney = 0, maxCount = 0;
    for (const PlaySample& p : s) {
        maxMoney = std::max(maxMoney, p.money);
        maxCount = std::max({maxCount, p.roomsOpen, p.studentsInside});
    }
    // The top is rounded up to a whole step: a peak of 230 gives 250. The 1e-9 lifts an exact
    // multiple to the next step, so 200 also gives 250 and the peak stays clear of the frame. With
    // no money at all the top is 1.
    const Plot money(end, kMoneyTop, kMoneyBottom,
                     NiceStep(maxMoney, 5) * std::ceil(maxMoney / NiceStep(maxMoney, 5) + 1e-9));
    const double countTop =
        std::max(1.0, NiceStep(maxCount, 4) * std::ceil(maxCount / NiceStep(maxCount, 4) + 1e-9));
    const Plot counts(end, kCountTop, kCountBottom, countTop);
    const TimeUnit unit = UnitFor(end);

    std::string svg;
    Append(svg,
           "<svg xmlns='http://www.w3.org/2000/svg' width='%.0f' height='%.0f' viewBox='0 0 %.0f %.0f' "
           "font-family='DejaVu Sans, sans-serif'>\n<rect width='100%%' height='100%%' fill='white'/>\n",
           kWidth, kHeight, kWidth, kHeight);
    Append(svg,
           "<text x='%.1f' y='26' font-size='18' font-weight='bold'>Run over %.0f s of game time</text>\n",
           kLeft, end);
    Append(svg, "<text x='%.1f' y='46' font-size='13'>%s</text>\n", kLeft, Escaped(log.title).c_str());
    ValueAxis(svg, money, "money");
    ValueAxis(svg, counts, "rooms open, students inside");

    // Time axis under the lower plot, grid lines through both.
    const double tStep = NiceStep(end / unit.seconds, 10) * unit.seconds;
    for (double t = 0; t <= end + tStep * 1e-9; t += tStep) {
        for (const Plot* p : {&money, &counts})
            Append(svg, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='#e4e4e4'/>\n", p->X(t),
                   p->top(), p->X(t), p->bottom());
        Append(svg, "<text x='%.1f' y='%.1f' text-anchor='middle' font-size='12'>%s</text>\n", counts.X(t),
               kCountBottom + 18, Number(t / unit.seconds).c_str());
    }
    Append(svg, "<text x='%.1f' y='%.1f' text-anchor='middle' font-size='14'>game time [%s]</text>\n",
           (kLeft + kWidth - kRight) / 2, kCountBottom + 42, unit.name);

    // Marks: a line through both plots up to its label; labels take the lowest row above the money
    // plot where they clear the one before them, and stay inside the plot's width (one near the right
    // edge ends at its line instead of starting there). Tutorial steps closer together than a label
    // share one ("T0-T5").
    constexpr int kRows = 7;
    constexpr double kRowHeight = 13, kCharWidth = 6, kStepsApart = 40;
    double rowEnd[kRows];
    // Far left of the plot, so the first label in each row fits.
    std::fill(rowEnd, rowEnd + kRows, -1e9);
    const std::vector<PlayMark>& marks = log.marks;
    std::vector<std::string> labels(marks.size());  // empty: the mark's line goes without one
    size_t leader = marks.size();                   // the first step of the run sharing a label
    for (size_t i = 0; i < marks.size(); ++i) {
        labels[i] = ChartLabel(marks[i]);
        if (marks[i].kind != PlayMark::Kind::TutorialStep) continue;
        // Distance is measured from the leader, not from the step before: at x = 100, 120 and 150
        // the second joins the first, and the third, 50 away, leads a new label.
        if (leader < marks.size() && money.X(marks[i].at) - money.X(marks[leader].at) < kStepsApart) {
            // Rebuilt from the leader's own text each time, so a third step turns "T0-T1" into
            // "T0-T2".
            labels[leader] = ChartLabel(marks[leader]) + "-" + labels[i];
            labels[i].clear();
        } else {
            leader = i;
        }
    }
    for (size_t i = 0; i < marks.size(); ++i) {
        const PlayMark& m = marks[i];
        const bool step = m.kind == PlayMark::Kind::TutorialStep;
        const char* colour = step                                 ? kStepColour
                             : m.kind == PlayMark::Kind::SitePaid ? kSiteColour
                                                                  : kUpgradeColour;
        const char* dash = step ? " stroke-dasharray='4 3'" : "";
        const double x = money.X(m.at);
        const std::string& label = labels[i];
        // An estimate, at 6 units a byte for the font size of 10 used below.
        const double width = kCharWidth * static_cast<double>(label.size());
        double from = x + 2;
        // A 14-letter label at x = 1100 would end at 1186, past the edge at 1160, so it starts at
        // 1014 instead.
        if (from + width > kWidth - kRight) from = x - 2 - width;
        int row = -1;  // none free: the line goes without its label (the report lists them all)
        for (int r = 0; r < kRows && row < 0 && !label.empty(); ++r)
            if (rowEnd[r] < from) row = r;
        // Row 0 has its baseline at 144 and each further row lies 13 higher.
        const double top = row < 0 ? kMoneyTop : kMoneyTop - 6 - kRowHeight * row;
        Append(svg, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='%s'%s/>\n", x,
               row < 0 ? top : top + 2, x, kMoneyBottom, colour, dash);
        Append(svg, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='%s'%s/>\n", x, counts.top(), x,
               counts.bottom(), colour, dash);
        if (row < 0) continue;
        // The 6 keeps a gap before the next label in this row.
        rowEnd[row] = from + width + 6;
        Append(svg, "<text x='%.1f' y='%.1f' font-size='10' fill='%s'>%s</text>\n", from, top, colour,
               Escaped(label).c_str());
    }

    // Drawn after the marks so that their lines do not hide the curves; rooms come last and cover
    // the students' line where the two meet.
    Line(
        svg, money, s, [](const PlaySample& p) { return p.money; }, kMoneyColour);
    Line(
        svg, counts, s, [](const PlaySample& p) { return p.studentsInside; }, kInsideColour);
    Line(
        svg, counts, s, [](const PlaySample& p) { return p.roomsOpen; }, kRoomsColour);

    const double ly = kHeight - 22;
    LegendEntry(svg, kLeft, ly, kMoneyColour, "", "money");
    LegendEntry(svg, kLeft + 120, ly, kRoomsColour, "", "rooms open");
    LegendEntry(svg, kLeft + 270, ly, kInsideColour, "", "students inside");
    LegendEntry(svg, kLeft + 450, ly, kStepColour, " stroke-dasharray='4 3'", "tutorial step reached");
    LegendEntry(svg, kLeft + 660, ly, kSiteColour, "", "build site paid");
    LegendEntry(svg, kLeft + 830, ly, kUpgradeColour, "", "upgrade bought");
    svg += "</svg>\n";
    return svg;
}

bool WriteReportChart(const PlayLog& log, double end, const std::string& path, std::string& error) {
    return WriteWholeFile(path, ReportChartSvg(log, end), error);
}
