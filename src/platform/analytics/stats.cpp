/*
 * Turns stats calls into emitter events tagged AnalyticsSdk::Stats; the DesignEvent overload
 * without a value leaves that field out.
 */
#include "platform/analytics/stats.h"

void Stats::Initialise() { out_.Emit(AnalyticsSdk::Stats, "Initialise", {}); }

void Stats::DesignEvent(const std::string& eventId) {
    out_.Emit(AnalyticsSdk::Stats, "DesignEvent", {{"id", eventId}});
}

void Stats::DesignEvent(const std::string& eventId, float value) {
    out_.Emit(AnalyticsSdk::Stats, "DesignEvent", {{"id", eventId}, {"value", value}});
}
