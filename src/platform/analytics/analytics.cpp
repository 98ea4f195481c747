/*
 * Stamps events from both SDK fronts with a time and writes each to every sink, in the order the
 * sinks were added.
 */
#include "platform/analytics/analytics.h"

#include "platform/analytics/jsonl_file_sink.h"

Analytics::Analytics(World& world) : world_(world) {}

void Analytics::OpenDataDir(const std::string& dir) {
    AddSink(std::make_unique<JsonlFileSink>(dir + "/analytics.jsonl"));
    AddSink(std::make_unique<LogSink>());
}

void Analytics::Emit(AnalyticsSdk sdk, const char* event, nlohmann::ordered_json fields) {
    if (sinks_.empty()) return;
    AnalyticsEvent e;
    e.t = now_ ? now_() : world_.clock().realTime;
    e.sdk = sdk;
    e.event = event;
    // Anything but a JSON object is ignored, leaving the empty default.
    if (fields.is_object()) e.fields = std::move(fields);
    for (auto& s : sinks_) s->Write(e);
}
