// Collects the log lines written while it lives, and keeps stderr quiet. Captures nest: each hands the
// log back as it found it.
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"

struct LogCapture {
    std::vector<LogLine> lines;
    /// Captures lines of `minLevel` and above (Info is the log's own default).
    explicit LogCapture(LogLevel minLevel = LogLevel::Info)
        : outerCapture_(Log::SetCapture(&lines)),
          outerStderr_(Log::SetStderr(false)),
          outerMinLevel_(Log::SetMinLevel(minLevel)) {}
    ~LogCapture() {
        Log::SetMinLevel(outerMinLevel_);
        Log::SetStderr(outerStderr_);
        Log::SetCapture(outerCapture_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Lines of `level` that contain `part`.
    int Count(LogLevel level, const std::string& part = {}) const {
        int n = 0;
        for (const LogLine& l : lines) n += l.level == level && l.text.find(part) != std::string::npos;
        return n;
    }
    /// The texts of every line of `level`, in order.
    std::vector<std::string> Texts(LogLevel level) const {
        std::vector<std::string> out;
        for (const LogLine& l : lines)
            if (l.level == level) out.push_back(l.text);
        return out;
    }

private:
    std::vector<LogLine>* outerCapture_;
    bool outerStderr_;
    LogLevel outerMinLevel_;
};
