#include "platform/input/input_script.h"

#include <charconv>
#include <utility>

#include "platform/input/input.h"
#include "platform/number_text.h"

namespace {

constexpr int64_t kScriptFingerId = 7001;  // a touch no real device uses

constexpr std::pair<const char*, Key> kKeyNames[] = {
    {"W", Key::W},         {"A", Key::A},           {"S", Key::S},         {"D", Key::D},
    {"Q", Key::Q},         {"Up", Key::Up},         {"Down", Key::Down},   {"Left", Key::Left},
    {"Right", Key::Right}, {"1", Key::Digit1},      {"2", Key::Digit2},    {"3", Key::Digit3},
    {"4", Key::Digit4},    {"Escape", Key::Escape}, {"Space", Key::Space},
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = Trim(s)).empty()) {
        size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    }
    return out;
}

bool Number(std::string_view s, double& out) {
    std::string why;  // the caller names the whole action instead
    return ParseNumber(s, 0, 1e9, out, why);
}

}  // namespace

Key KeyFromName(std::string_view name) {
    for (const auto& [n, key] : kKeyNames)
        if (name == n) return key;
    if (name.size() >= 2 && name[0] == 'F') {
        int f = 0;
        auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), f);
        if (ec == std::errc() && p == name.data() + name.size() && f >= 1 && f <= 12)
            return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
    }
    return Key::Count;
}

bool InputScript::Parse(std::string_view text, std::string& error) {
    actions_.clear();
    while (!text.empty()) {
        const size_t semi = text.find(';');
        const std::string_view item = Trim(text.substr(0, semi));
        text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
        if (item.empty()) continue;
        const std::vector<std::string_view> w = Words(item);
        Action a;
        bool ok = false;
        if (w[0] == "hold" && w.size() == 3) {
            a.kind = Kind::Hold;
            a.key = KeyFromName(w[1]);
            const size_t dash = w[2].find('-');
            ok = a.key != Key::Count && dash != std::string_view::npos &&
                 Number(w[2].substr(0, dash), a.start) && Number(w[2].substr(dash + 1), a.end) &&
                 a.end > a.start;
        } else if (w[0] == "press" && w.size() == 3) {
            a.kind = Kind::Press;
            a.key = KeyFromName(w[1]);
            ok = a.key != Key::Count && Number(w[2], a.start);
        } else if (w[0] == "tap" && w.size() == 4) {
            a.kind = Kind::Tap;
            double x = 0, y = 0;
            ok = Number(w[1], x) && Number(w[2], y) && x <= 1 && y <= 1 && Number(w[3], a.start);
            a.at = Vec2(static_cast<float>(x), static_cast<float>(y));
        }
        if (!ok) {
            error = "bad input action '" + std::string(item) +
                    "' (expected 'hold KEY FROM-TO', 'press KEY AT' or 'tap X Y AT')";
            actions_.clear();
            return false;
        }
        actions_.push_back(a);
    }
    return true;
}

void InputScript::Feed(Input& input, double time) {
    for (Action& a : actions_) {
        if (a.stage == Stage::Done) continue;
        const Vec2 at = a.at * input.screenSize();
        if (a.stage == Stage::Down) {
            // Press and tap last one frame; a hold until its end time.
            if (a.kind != Kind::Hold || time >= a.end) {
                if (a.kind == Kind::Tap)
                    input.PushPointer(kScriptFingerId, at, PointerAction::Up);
                else
                    input.PushKey(a.key, false);
                a.stage = Stage::Done;
            }
        } else if (time >= a.start) {
            if (a.kind == Kind::Tap)
                input.PushPointer(kScriptFingerId, at, PointerAction::Down);
            else
                input.PushKey(a.key, true);
            a.stage = Stage::Down;
        }
    }
}
