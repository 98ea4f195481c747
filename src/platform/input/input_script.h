// InputScript: timed input for headless runs, pictures and smoke tests, fed through the same queues
// as the real devices. One action per `;`, times in game seconds since the run began:
//   hold KEY FROM-TO   the key is held from FROM until TO          "hold W 1.5-3"
//   press KEY AT       the key goes down at AT and up a frame later "press F1 4"
//   tap X Y AT         a touch at X, Y (fractions of the screen from the top-left, 0..1) at AT,
//                      lifted a frame later                          "tap 0.92 0.15 5"
// Key names: W A S D Q Up Down Left Right 1 2 3 4 F1..F12 Escape Space.
// Cost: Feed walks the actions once per frame (a handful); no allocation after parsing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_events.h"

class Input;

/// The key named `name`, or Key::Count when there is none.
Key KeyFromName(std::string_view name);

class InputScript {
public:
    /// Replaces the actions with those of `text`. False with `error` naming the bad action.
    bool Parse(std::string_view text, std::string& error);
    bool empty() const { return actions_.empty(); }

    /// Pushes onto `input` whatever begins or ends by `time` [s]; call before each frame with the
    /// game time so far.
    void Feed(Input& input, double time);

private:
    enum class Kind : uint8_t { Hold, Press, Tap };
    enum class Stage : uint8_t { Waiting, Down, Done };
    struct Action {
        Kind kind = Kind::Press;
        Key key = Key::Other;
        Vec2 at{0};                 // tap position, fractions of the screen
        double start = 0, end = 0;  // [s]; Press and Tap end a frame after they start
        Stage stage = Stage::Waiting;
    };
    std::vector<Action> actions_;
};
