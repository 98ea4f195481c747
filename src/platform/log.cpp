/*
 * Sends each message that passes the level filter to stderr, a capture vector and a file,
 * whichever are set. The setters and Write share one LogState, and file trouble is reported
 * through Write itself, so the file pointer must be null before such a warning is sent.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
struct LogState {
    LogLevel minLevel = LogLevel::Info;
    bool toStderr = true;
    FILE* file = nullptr;
    std::string filePath;
    std::vector<LogLine>* capture = nullptr;
};
// Built on first use, so a message logged while other globals are still being constructed finds it
// ready.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

namespace Log {
LogLevel SetMinLevel(LogLevel level) { return std::exchange(State().minLevel, level); }
bool SetStderr(bool enabled) { return std::exchange(State().toStderr, enabled); }
std::vector<LogLine>* SetCapture(std::vector<LogLine>* capture) {
    return std::exchange(State().capture, capture);
}

bool OpenFile(const std::string& path) {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.filePath = path;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file)
        Warning(Format("cannot open the log file %s (%s); the log goes on without it", path.c_str(),
                       std::strerror(errno)));
    return s.file != nullptr;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level < s.minLevel) return;
    // A string_view need not end in a null, so the length is passed to %.*s, which takes an int.
    const int n = static_cast<int>(text.size());
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), n, text.data());
    if (s.capture) s.capture->push_back({level, std::string(text)});
    if (s.file && (std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), n, text.data()) < 0 ||
                   std::fflush(s.file) != 0)) {
        // Said once, then the file is left alone: a full disk must not cost a failed write per line.
        const int err = errno;
        // errno is saved above because fclose may change it. The pointer is cleared before the
        // warning, which re-enters Write and would otherwise use the closed file.
        std::fclose(s.file);
        s.file = nullptr;
        Warning(Format("cannot write the log file %s (%s); the log goes on without it", s.filePath.c_str(),
                       std::strerror(err)));
    }
}
}  // namespace Log

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char small[256];
    // vsnprintf uses up the list it is given, so the first try takes the copy and `args` stays
    // fresh for a second.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string out;
    if (n < 0) {
        va_end(args);
        return out;
    }
    // n leaves out the closing null: 255 characters fit the 256 bytes, while 256 need the second
    // pass at full size.
    if (n < static_cast<int>(sizeof small)) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), static_cast<size_t>(n) + 1, fmt, args);
    }
    va_end(args);
    return out;
}
