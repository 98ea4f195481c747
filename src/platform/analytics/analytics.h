// The analytics service: the two SDK-shaped fronts (publisher(), stats()) over a set of sinks.
// Nothing leaves the device: the run's sinks are DIR/analytics.jsonl and the debug log.
// Cost: per event one JSON object and one write per sink; nothing per frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics_emitter.h"
#include "platform/analytics/publisher.h"
#include "platform/analytics/stats.h"
#include "platform/scene/world.h"

class Analytics : public Service, private AnalyticsEmitter {
public:
    /// No sinks until OpenDataDir or AddSink: events go nowhere (headless tests stay quiet).
    explicit Analytics(World& world);

    /// Adds the file sink DIR/analytics.jsonl (appended) and the debug-log sink.
    void OpenDataDir(const std::string& dir);
    template <class S>
    S& AddSink(std::unique_ptr<S> sink) {
        S& ref = *sink;
        sinks_.push_back(std::move(sink));
        return ref;
    }
    void ClearSinks() { sinks_.clear(); }
    /// Seconds for "t". Default: the world's real time.
    void SetTimeSource(std::function<double()> now) { now_ = std::move(now); }

    Publisher& publisher() { return publisher_; }
    Stats& stats() { return stats_; }

private:
    void Emit(AnalyticsSdk sdk, const char* event, nlohmann::ordered_json fields) override;

    World& world_;
    std::function<double()> now_;
    std::vector<std::unique_ptr<AnalyticsSink>> sinks_;
    Publisher publisher_{*this};
    Stats stats_{*this};
};
