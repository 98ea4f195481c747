// Appends each analytics event as one JSON line to a file (DIR/analytics.jsonl).
// Cost: one write system call per event, no buffering, so a killed game keeps every event written.
#pragma once

#include <string>

#include "platform/analytics/analytics_event.h"

class JsonlFileSink final : public AnalyticsSink {
public:
    /// Opens (creating) for append. On failure writes one error line; later events are dropped quietly.
    explicit JsonlFileSink(std::string path);
    ~JsonlFileSink() override;
    JsonlFileSink(const JsonlFileSink&) = delete;
    JsonlFileSink& operator=(const JsonlFileSink&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    /// A failed write also logs one error line and closes the file.
    void Write(const AnalyticsEvent& e) override;

private:
    void Fail(const char* what);
    std::string path_;
    std::string line_;  // reused between events
    int fd_ = -1;
};
