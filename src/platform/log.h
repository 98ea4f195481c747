// The platform log: one line per message, with a level, to stderr and to DIR/game.log.
// Cost: one formatted write per line; nothing is buffered in memory except by a test's capture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
/// Lines below this level are dropped. Default: Info. Returns the level it replaces.
LogLevel SetMinLevel(LogLevel level);
/// Also append every line to this file (created if missing); empty closes it. False when it cannot be
/// opened; that, and a later failed write to it, is said once as a warning and the log goes on without it.
bool OpenFile(const std::string& path);
/// Silence stderr (tests keep their output readable); the file and the capture still receive lines.
/// Returns the setting it replaces.
bool SetStderr(bool enabled);
/// While set, every line is also appended here (tests read what the game wrote). Returns the capture it
/// replaces, so a nested capture can hand back to the outer one.
std::vector<LogLine>* SetCapture(std::vector<LogLine>* capture);

void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view t) { Write(LogLevel::Debug, t); }
inline void Info(std::string_view t) { Write(LogLevel::Info, t); }
inline void Warning(std::string_view t) { Write(LogLevel::Warning, t); }
inline void Error(std::string_view t) { Write(LogLevel::Error, t); }

const char* LevelName(LogLevel level);
}  // namespace Log

/// printf-style formatting into a std::string (std::format is not on every toolchain we build for).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
