// The report's chart: money (top) and rooms open with students inside (bottom) over game time, with
// tutorial steps, paid sites and upgrades marked by vertical lines; axes with units and a legend.
// Cost: one pass over the samples (long runs are thinned to a few thousand points); written once.
#pragma once

#include <string>

#include "report/play_log.h"

/// The chart as SVG text; `end` is the run's last game time [s].
std::string ReportChartSvg(const PlayLog& log, double end);
/// Writes ReportChartSvg to `path`. False with `error` naming the file.
bool WriteReportChart(const PlayLog& log, double end, const std::string& path, std::string& error);
