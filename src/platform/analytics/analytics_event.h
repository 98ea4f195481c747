// One analytics event as the sinks receive it, the sink interface and the event's JSON line.
// Cost: an event holds a small JSON object; events are rare (a few per minute), never per frame.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// Which of the two SDK shapes sent the event.
enum class AnalyticsSdk { Publisher, Stats };
/// "publisher" or "stats".
const char* AnalyticsSdkName(AnalyticsSdk sdk);

struct AnalyticsEvent {
    double t = 0;  ///< Real seconds since the start of the run. [s]
    AnalyticsSdk sdk = AnalyticsSdk::Publisher;
    std::string event;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();  ///< extra keys of the line
};

/// {"t":…,"sdk":…,"event":…,…fields} without a newline; t in milliseconds precision. Never throws:
/// texts are escaped and bytes that are not UTF-8 become U+FFFD. Fields named t, sdk or event are dropped.
std::string ToJsonLine(const AnalyticsEvent& e);

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& e) = 0;
};

/// Keeps every event, for tests.
class RecordingSink final : public AnalyticsSink {
public:
    void Write(const AnalyticsEvent& e) override { events.push_back(e); }
    std::vector<AnalyticsEvent> events;
};

/// One debug log line per event: "analytics {…}".
class LogSink final : public AnalyticsSink {
public:
    void Write(const AnalyticsEvent& e) override;
};
