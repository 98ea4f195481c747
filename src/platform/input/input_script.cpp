/*
 * Parses script text into two lists, timed actions and frame durations, and plays the actions into
 * Input as game time advances. Parse fills and sorts the actions; Feed then walks them from
 * firstOpen_, moving each from Waiting to Done, by way of Down for those that must be lifted
 * later. The stages live in the actions themselves, so a script plays once per Parse. The key
 * names are looked up in both directions, for reading scripts and for writing them.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/input/input.h"
#include "platform/number_text.h"

namespace {

constexpr int64_t kScriptFingerId = 7001;  // a touch no real device uses
constexpr long kMostFramesPerAction = 100000000L;
constexpr double kLargestPixel = 1e5;
constexpr long kLargestScreenSide = 16384;

constexpr std::pair<const char*, Key> kKeyNames[] = {
    {"W", Key::W},         {"A", Key::A},           {"S", Key::S},         {"D", Key::D},
    {"Q", Key::Q},         {"Up", Key::Up},         {"Down", Key::Down},   {"Left", Key::Left},
    {"Right", Key::Right}, {"1", Key::Digit1},      {"2", Key::Digit2},    {"3", Key::Digit3},
    {"4", Key::Digit4},    {"Escape", Key::Escape}, {"Space", Key::Space},
};
constexpr const char* kFunctionKeyNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                             "F7", "F8", "F9", "F10", "F11", "F12"};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Trimming on every round makes a run of blanks count as one separator, so no word is empty. The
// words are views into the text of `s` and must not outlive it.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = Trim(s)).empty()) {
        size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    }
    return out;
}

// The default range is the one used for times: 0 to 1e9 seconds.
bool Number(std::string_view s, double& out, double min = 0, double max = 1e9) {
    std::string why;  // the caller names the whole action instead
    return ParseNumber(s, min, max, out, why);
}

bool Whole(std::string_view s, long min, long max, long& out) {
    std::string why;
    return ParseWholeNumber(s, min, max, out, why);
}

bool PointerActionFromName(std::string_view name, PointerAction& out) {
    if (name == "down")
        out = PointerAction::Down;
    else if (name == "move")
        out = PointerAction::Move;
    else if (name == "up")
        out = PointerAction::Up;
    else
        return false;
    return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    for (const auto& [n, key] : kKeyNames)
        if (name == n) return key;
    // "F12" reads 12 and becomes Key::F1 + 11, which relies on the twelve function keys being
    // consecutive in Key. The end check refuses "F1x", and the range check "F0" and "F13".
    if (name.size() >= 2 && name[0] == 'F') {
        int f = 0;
        auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), f);
        if (ec == std::errc() && p == name.data() + name.size() && f >= 1 && f <= 12)
            return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
    }
    return Key::Count;
}

const char* KeyName(Key key) {
    for (const auto& [n, k] : kKeyNames)
        if (k == key) return n;
    const int f = static_cast<int>(key) - static_cast<int>(Key::F1);
    if (f >= 0 && f < 12) return kFunctionKeyNames[f];
    return nullptr;
}

// Needs at least one word, which Parse ensures by skipping empty items. On false `a` may be partly
// filled, and the caller must drop it.
bool InputScript::ParseAction(const std::vector<std::string_view>& w, Action& a) {
    if (w[0] == "hold" && w.size() == 3) {
        a.kind = Kind::Hold;
        a.key = KeyFromName(w[1]);
        // The first dash splits the span: "1.5-3" gives start 1.5 and end 3. An empty or backward
        // span is refused, so a hold's end is later than its start.
        const size_t dash = w[2].find('-');
        return a.key != Key::Count && dash != std::string_view::npos &&
               Number(w[2].substr(0, dash), a.start) && Number(w[2].substr(dash + 1), a.end) &&
               a.end > a.start;
    }
    if (w[0] == "press" && w.size() == 3) {
        a.kind = Kind::Press;
        a.key = KeyFromName(w[1]);
        return a.key != Key::Count && Number(w[2], a.start);
    }
    if (w[0] == "tap" && w.size() == 4) {
        a.kind = Kind::Tap;
        double x = 0, y = 0;
        // Fractions of the screen, turned into pixels only when the tap is fed, so the same script
        // fits different screen sizes.
        const bool ok = Number(w[1], x, 0, 1) && Number(w[2], y, 0, 1) && Number(w[3], a.start);
        a.at = Vec2(static_cast<float>(x), static_cast<float>(y));
        return ok;
    }
    if ((w[0] == "down" || w[0] == "up") && w.size() == 3) {
        a.kind = Kind::KeyEvent;
        a.down = w[0] == "down";
        a.key = KeyFromName(w[1]);
        return a.key != Key::Count && Number(w[2], a.start);
    }
    if (w[0] == "pointer" && (w.size() == 6 || (w.size() == 7 && w[6] == "ui"))) {
        a.kind = Kind::Pointer;
        long id = 0;
        double x = 0, y = 0;
        // The id is limited to what a 32-bit long can hold, as long is that narrow on some
        // platforms. Negative ids are accepted, and so are positions off the screen.
        const bool ok = Whole(w[1], -0x7fffffffL, 0x7fffffffL, id) &&
                        PointerActionFromName(w[2], a.pointerAction) &&
                        Number(w[3], x, -kLargestPixel, kLargestPixel) &&
                        Number(w[4], y, -kLargestPixel, kLargestPixel) && Number(w[5], a.start);
        a.pointerId = id;
        a.at = Vec2(static_cast<float>(x), static_cast<float>(y));
        a.overUi = w.size() == 7;
        return ok;
    }
    if (w[0] == "screen" && w.size() == 4) {
        a.kind = Kind::Screen;
        long width = 0, height = 0;
        const bool ok = Whole(w[1], 1, kLargestScreenSide, width) &&
                        Whole(w[2], 1, kLargestScreenSide, height) && Number(w[3], a.start);
        a.at = Vec2(static_cast<float>(width), static_cast<float>(height));
        return ok;
    }
    return false;
}

bool InputScript::ParseFrames(const std::vector<std::string_view>& w) {
    if (w.size() != 2 && w.size() != 3) return false;
    double seconds = 0;
    long count = 1;
    // The lower bound keeps zero-length frames out. A count needs the x and at least one digit:
    // "dt 0.02 x3" appends 0.02 three times, and without a count it is appended once.
    if (!Number(w[1], seconds, 1e-6, 1) ||
        (w.size() == 3 &&
         (w[2].size() < 2 || w[2][0] != 'x' || !Whole(w[2].substr(1), 1, kMostFramesPerAction, count))))
        return false;
    frameDurations_.insert(frameDurations_.end(), static_cast<size_t>(count), static_cast<float>(seconds));
    return true;
}

bool InputScript::Parse(std::string_view text, std::string& error) {
    // Everything from an earlier script goes, including how far Feed had come, so the new one
    // starts from its first action.
    actions_.clear();
    frameDurations_.clear();
    firstOpen_ = 0;
    while (!text.empty()) {
        const size_t stop = text.find_first_of(";\n#");
        const std::string_view item = Trim(text.substr(0, stop));
        // A '#' ends the item before it and skips to the next line, so a ';' inside a comment
        // separates nothing: "press W 1 # a; b" is one action.
        if (stop != std::string_view::npos && text[stop] == '#') {
            const size_t eol = text.find('\n', stop);
            text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        } else {
            text = stop == std::string_view::npos ? std::string_view{} : text.substr(stop + 1);
        }
        if (item.empty()) continue;
        const std::vector<std::string_view> w = Words(item);
        Action a;
        const bool ok = w[0] == "dt" ? ParseFrames(w) : ParseAction(w, a);
        if (!ok) {
            error = "bad input action '" + std::string(item) +
                    "' (expected 'hold KEY FROM-TO', 'press KEY AT', 'tap X Y AT', 'down|up KEY AT', "
                    "'pointer ID down|move|up X Y AT [ui]', 'screen W H AT' or 'dt S [xN]')";
            // Actions parsed before the bad one are dropped too, so a refused script feeds nothing
            // rather than its first half.
            actions_.clear();
            frameDurations_.clear();
            return false;
        }
        if (w[0] != "dt") actions_.push_back(a);
    }
    // Stable, because a recorded frame can hold several events with one time: down, up, down of a
    // key must stay in that order or the key would end in the wrong state.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const Action& a, const Action& b) { return a.start < b.start; });
    return true;
}

void InputScript::Feed(Input& input, double time) {
    // A long hold keeps firstOpen_ at its own index while later actions finish, so finished ones
    // can still lie in this range and are skipped by stage.
    for (size_t i = firstOpen_; i < actions_.size(); ++i) {
        Action& a = actions_[i];
        if (a.stage == Stage::Done) continue;
        if (a.stage == Stage::Waiting && time < a.start) break;  // sorted: the rest are still to come
        // Reached only on a Feed after the one that pushed the down, so even a hold whose whole
        // span falls within one frame is seen as down for a frame: down on this call, up on the
        // next.
        if (a.stage == Stage::Down) {
            // Press and tap last one frame; a hold until its end time.
            if (a.kind != Kind::Hold || time >= a.end) {
                // The lift uses the screen size of this moment, not that of the touch: 0.5, 0.5 on
                // 1280 by 720 is 640, 360.
                if (a.kind == Kind::Tap)
                    input.PushPointer(kScriptFingerId, a.at * input.screenSize(), PointerAction::Up);
                else
                    input.PushKey(a.key, false);
                a.stage = Stage::Done;
            }
            // Goes on rather than stopping, since actions behind a held key may be due as well.
            continue;
        }
        switch (a.kind) {
            case Kind::KeyEvent:
                input.PushKey(a.key, a.down);
                a.stage = Stage::Done;
                break;
            case Kind::Pointer:
                // Already in pixels, unlike a tap, so the position is passed unscaled.
                input.PushPointer(a.pointerId, a.at, a.pointerAction, a.overUi);
                a.stage = Stage::Done;
                break;
            case Kind::Screen:
                input.SetScreenSize(static_cast<int>(a.at.x), static_cast<int>(a.at.y));
                a.stage = Stage::Done;
                break;
            case Kind::Tap:
                input.PushPointer(kScriptFingerId, a.at * input.screenSize(), PointerAction::Down);
                a.stage = Stage::Down;
                break;
            case Kind::Hold:
            case Kind::Press:
                input.PushKey(a.key, true);
                a.stage = Stage::Down;
                break;
        }
    }
    while (firstOpen_ < actions_.size() && actions_[firstOpen_].stage == Stage::Done) ++firstOpen_;
}
