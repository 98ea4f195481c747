// Easing curves: map a tween's linear progress [0..1] to its eased progress.
// Cost: a switch and a few multiplies; sine, expo and elastic call into libm.
#pragma once

#include <cmath>
#include <cstdint>

// clang-format off
enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on
constexpr int kEaseCount = 25;

/// "OutQuad", ... as scene files and logs spell them.
const char* EaseName(Ease e);

namespace ease_detail {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10%)
constexpr float kBackInOut = kBack * 1.525f;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
inline float Pow3(float x) { return x * x * x; }
inline float Pow4(float x) { return x * x * x * x; }
}  // namespace ease_detail

/// The same as Evaluate, always inlined (for the tween update loop).
[[gnu::always_inline]] inline float EvaluateInline(Ease e, float t) {
    using namespace ease_detail;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return Pow3(t);
        case Ease::OutCubic:
            return 1 - Pow3(1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * Pow3(t) : 1 - 4 * Pow3(1 - t);
        case Ease::InQuart:
            return Pow4(t);
        case Ease::OutQuart:
            return 1 - Pow4(1 - t);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * Pow4(t) : 1 - 8 * Pow4(1 - t);
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::InBack:
            return (kBack + 1) * Pow3(t) - kBack * t * t;
        case Ease::OutBack:
            return 1 + (kBack + 1) * Pow3(t - 1) + kBack * (t - 1) * (t - 1);
        case Ease::InOutBack: {
            const float u = 2 * t, c = kBackInOut;
            return u < 1 ? u * u * ((c + 1) * u - c) / 2
                         : ((u - 2) * (u - 2) * ((c + 1) * (u - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            const float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
            return t < 0.5f ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(10 - 20 * t) * s / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

/// Eased progress of `t`; exactly 0 at t <= 0 and exactly 1 at t >= 1. Back and elastic overshoot
/// [0..1] in between.
inline float Evaluate(Ease e, float t) { return EvaluateInline(e, t); }
