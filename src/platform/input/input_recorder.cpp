/*
 * Turns the input state of each finished frame into lines of script text. Open starts the file,
 * Capture appends what changed in one frame, and Close writes what is still pending. Events are
 * written at once, but equal frame durations are counted in runDt_ and runLength_ first, so a dt
 * line follows the events of the frames it covers; the parser keeps durations in a list of their
 * own, so this order does no harm.
 */
#include "platform/input/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/input/input.h"
#include "platform/input/input_script.h"

static_assert(kKeyCount <= 64, "the recorder keeps one bit per key");

namespace {
const char* PointerActionName(PointerAction a) {
    switch (a) {
        case PointerAction::Down:
            return "down";
        case PointerAction::Move:
            return "move";
        case PointerAction::Up:
            return "up";
    }
    return "move";
}
}  // namespace

InputRecorder::~InputRecorder() {
    // A destructor has no way to report a failed write, so a caller that cares calls Close itself
    // first; this second call then finds file_ null and does nothing.
    std::string ignored;
    Close(ignored);
}

bool InputRecorder::Open(const std::string& path, const std::string& about, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::fprintf(file_, "# %s\n", about.c_str());
    return true;
}

// Times in %.17g and durations in %.9g read back to the same double and float, so a replay's clock
// matches the recording's to the bit. Without setlocale the C library's numbers use a '.'.
void InputRecorder::KeyLine(const char* what, const char* key, double at) {
    std::fprintf(file_, "%s %s %.17g\n", what, key, at);
}

void InputRecorder::Capture(const Input& input, double frameStart, float dt) {
    if (!file_) return;
    // Durations 0.5, 0.5, 0.25 write "dt 0.5 x2" when the third frame arrives. On the first frame
    // the run is empty and nothing is written.
    if (dt != runDt_) FlushDurations();
    runDt_ = dt;
    ++runLength_;

    const Vec2 screen = input.screenSize();
    // Written ahead of the frame's keys and pointers: lines of equal time replay in file order, so
    // the size is set before they apply.
    if (screen != screen_) {
        screen_ = screen;
        std::fprintf(file_, "screen %d %d %.17g\n", static_cast<int>(screen.x), static_cast<int>(screen.y),
                     frameStart);
    }
    // The events of one key in a frame are rebuilt from what the game can read (pressed, released,
    // down), which is all a replay has to reproduce.
    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const char* name = KeyName(key);
        if (!name) continue;
        const bool pressed = input.WasPressed(key), released = input.WasReleased(key),
                   down = input.IsDown(key);
        const bool was = down_[static_cast<size_t>(k)];
        if (!was) {
            if (pressed) KeyLine("down", name, frameStart);
            if (released) KeyLine("up", name, frameStart);
            // Up before the frame and down after it, with a release between: down, up, down.
            if (released && down) KeyLine("down", name, frameStart);
        } else {
            if (released) KeyLine("up", name, frameStart);
            if (pressed) KeyLine("down", name, frameStart);
            // The mirror case: a held key released, pressed and released again gives up, down, up.
            if (pressed && !down) KeyLine("up", name, frameStart);
        }
        down_[static_cast<size_t>(k)] = down;
    }
    for (const PointerEvent& e : input.pointerEvents())
        std::fprintf(file_, "pointer %lld %s %.9g %.9g %.17g%s\n", static_cast<long long>(e.id),
                     PointerActionName(e.action), e.position.x, e.position.y, frameStart,
                     e.overUi ? " ui" : "");
}

void InputRecorder::FlushDurations() {
    if (runLength_ == 0) return;
    if (runLength_ == 1)
        std::fprintf(file_, "dt %.9g\n", runDt_);
    else
        std::fprintf(file_, "dt %.9g x%ld\n", runDt_, runLength_);
    runLength_ = 0;
}

bool InputRecorder::Close(std::string& error) {
    if (!file_) return true;
    FlushDurations();
    // Read before fclose, which ends the stream's life; fclose flushes the last buffer and can
    // itself fail, so both results count.
    const bool ok = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok && closed) return true;
    error = "cannot write " + path_;
    return false;
}
