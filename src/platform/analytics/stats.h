// The stats SDK's events: initialisation and design events (an id, optionally with a value).
// Cost: one small JSON object per event, handed to the analytics emitter.
#pragma once

#include <string>

#include "platform/analytics/analytics_emitter.h"

class Stats {
public:
    explicit Stats(AnalyticsEmitter& out) : out_(out) {}

    /// {"event":"Initialise"}
    void Initialise();
    /// {"event":"DesignEvent","id":"…"}; the id may hold any text (it is escaped).
    void DesignEvent(const std::string& eventId);
    /// {"event":"DesignEvent","id":"…","value":V}; a NaN or infinite value is written as null.
    void DesignEvent(const std::string& eventId, float value);

private:
    AnalyticsEmitter& out_;
};
