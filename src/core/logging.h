// Logging: the game's one entry point for information lines in the platform log.
// Cost: one log write per call.
#pragma once

#include <string_view>

struct Logging {
    /// Writes `message` as an information line.
    static void Log(std::string_view message);
};
