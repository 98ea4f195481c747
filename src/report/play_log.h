// What a run's report keeps of play over game time: samples for the chart and the moments to mark.
// Plain data, filled by PlayReport and drawn by WriteReportChart.
#pragma once

#include <string>
#include <vector>

struct PlaySample {
    double at = 0;  ///< Game time. [s]
    int money = 0;
    int roomsOpen = 0;
    int studentsInside = 0;
};

struct PlayMark {
    enum class Kind { TutorialStep, SitePaid, Upgrade };
    Kind kind = Kind::TutorialStep;
    double at = 0;      ///< Game time. [s]
    std::string label;  ///< "step 3", the site's name, the upgrade's text
};

struct PlayLog {
    std::string title;                ///< A line of totals under the chart's heading.
    std::vector<PlaySample> samples;  ///< In order; one a second of game time, fewer in long runs.
    std::vector<PlayMark> marks;      ///< In order of time.
};
