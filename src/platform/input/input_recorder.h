// InputRecorder: writes what reached the input service, frame by frame, as an input script (see
// input_script.h) that replays the session: key downs and ups, pointer events in pixels, the screen's
// size and every frame's duration. Each event carries the game time its frame started at, so a replay
// that takes the same durations feeds it into the same frame.
// Cost: per frame one pass over the named keys and the frame's pointer events; lines go straight to
// the file through stdio's buffer (runs of equal frame durations are written as one `dt S xN`).
#pragma once

#include <bitset>
#include <cstdio>
#include <string>

#include "platform/input/input_events.h"
#include "platform/math.h"

class Input;

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder();

    /// Creates `path` (replacing it) and writes the header comment `about`. False with `error` naming the
    /// file.
    bool Open(const std::string& path, const std::string& about, std::string& error);
    bool open() const { return file_ != nullptr; }

    /// What the frame that started at `frameStart` [s] and lasted `dt` [s] applied; call after the frame.
    void Capture(const Input& input, double frameStart, float dt);
    /// Writes the last run of durations and closes the file. False with `error` when a write failed.
    bool Close(std::string& error);

private:
    void FlushDurations();
    void KeyLine(const char* what, const char* key, double at);

    FILE* file_ = nullptr;
    std::string path_;
    std::bitset<64> down_;
    Vec2 screen_{0};
    float runDt_ = 0;
    long runLength_ = 0;
};
