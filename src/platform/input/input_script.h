// InputScript: timed input for headless runs, pictures, smoke tests and replays of recorded sessions,
// fed through the same queues as the real devices. One action per `;` or line (`#` starts a comment
// to the end of its line), times in game seconds since the run began:
//   hold KEY FROM-TO   the key is held from FROM until TO          "hold W 1.5-3"
//   press KEY AT       the key goes down at AT and up a frame later "press F1 4"
//   tap X Y AT         a touch at X, Y (fractions of the screen from the top-left, 0..1) at AT,
//                      lifted a frame later                          "tap 0.92 0.15 5"
// and, as --record writes them (one event each, applied in the frame that starts at AT):
//   down KEY AT / up KEY AT                    one key event          "down W 1.25"
//   pointer ID down|move|up X Y AT [ui]        one pointer event at X, Y pixels from the top-left;
//                                              `ui`: it was found over the UI "pointer -1 down 640 360 2"
//   screen W H AT                              the screen's size in pixels from AT on
//   dt S [xN]                                  the next N frames (default 1) last S seconds each, in
//                                              order over all `dt` actions; a headless run then takes
//                                              its frame durations from here and, with no --seconds or
//                                              --frames, ends with the last of them
// Key names: W A S D Q Up Down Left Right 1 2 3 4 F1..F12 Escape Space.
// Cost: Feed visits the actions that have begun and not ended (sorted by start, so one pass stops at
// the first one still to come); no allocation after parsing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_events.h"

class Input;

/// The key named `name`, or Key::Count when there is none.
Key KeyFromName(std::string_view name);
/// The script name of `key` ("W", "F1", "1"), or null for Key::Other and Key::Count.
const char* KeyName(Key key);

class InputScript {
public:
    /// Replaces the actions with those of `text`. False with `error` naming the bad action.
    bool Parse(std::string_view text, std::string& error);
    bool empty() const { return actions_.empty() && frameDurations_.empty(); }

    /// Pushes onto `input` whatever begins or ends by `time` [s]; call before each frame with the
    /// game time so far.
    void Feed(Input& input, double time);

    /// Frames whose durations the script gives (its `dt` actions).
    long frameCount() const { return static_cast<long>(frameDurations_.size()); }
    /// The duration of frame `index` (from 0) [s], or `fallback` past the script's frames.
    float FrameDuration(long index, float fallback) const {
        return index >= 0 && index < frameCount() ? frameDurations_[static_cast<size_t>(index)] : fallback;
    }

private:
    enum class Kind : uint8_t { Hold, Press, Tap, KeyEvent, Pointer, Screen };
    enum class Stage : uint8_t { Waiting, Down, Done };
    struct Action {
        Kind kind = Kind::Press;
        Key key = Key::Other;
        Vec2 at{0};                 // tap: fractions of the screen; pointer: pixels; screen: its size
        double start = 0, end = 0;  // [s]; Press and Tap end a frame after they start
        Stage stage = Stage::Waiting;
        bool down = false;              // KeyEvent: down or up
        PointerAction pointerAction{};  // Pointer
        bool overUi = false;            // Pointer
        int64_t pointerId = 0;          // Pointer
    };
    bool ParseAction(const std::vector<std::string_view>& w, Action& a);
    bool ParseFrames(const std::vector<std::string_view>& w);

    std::vector<Action> actions_;  // sorted by start, file order among equal starts
    size_t firstOpen_ = 0;         // every action before it is done
    std::vector<float> frameDurations_;
};
