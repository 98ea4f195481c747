#include "platform/analytics/analytics_event.h"

#include <cmath>

#include "platform/log.h"

const char* AnalyticsSdkName(AnalyticsSdk sdk) { return sdk == AnalyticsSdk::Stats ? "stats" : "publisher"; }

std::string ToJsonLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json line;
    line["t"] = std::round(e.t * 1000.0) / 1000.0;
    line["sdk"] = AnalyticsSdkName(e.sdk);
    line["event"] = e.event;
    if (e.fields.is_object())
        for (auto it = e.fields.begin(); it != e.fields.end(); ++it)
            if (it.key() != "t" && it.key() != "sdk" && it.key() != "event") line[it.key()] = it.value();
    // Replace, not throw: an id from game data with a stray byte must not cost the event or the game.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LogSink::Write(const AnalyticsEvent& e) { Log::Debug("analytics " + ToJsonLine(e)); }
