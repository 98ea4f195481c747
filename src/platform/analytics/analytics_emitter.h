// What the SDK-shaped fronts (Publisher, Stats) send their events through: the Analytics service,
// or anything a test supplies.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_event.h"

class AnalyticsEmitter {
public:
    virtual ~AnalyticsEmitter() = default;
    /// Stamps the time and hands the event to every sink.
    virtual void Emit(AnalyticsSdk sdk, const char* event, nlohmann::ordered_json fields) = 0;
};
