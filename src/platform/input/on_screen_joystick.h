// The on-screen joystick at a fixed place: which pointer holds it, where its knob is and its value.
// Cost: a few float operations per pointer event and per read; nothing allocates.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "platform/math.h"

struct JoystickSettings {
    Vec2 center{0.5f, 0.82f};  ///< Fraction of the screen, y from the top. [0..1] each
    float radius = 0.09f;      ///< Knob travel, in screen heights. [Limit: > 0]
    float deadZone = 0.15f;    ///< Fraction of the radius that reads as 0. [0..1]
    float touchScale = 2.0f;   ///< Radius of the touch area, in joystick radii. [Limit: >= 1]
};

/// What the UI draws. All in screen pixels, y down.
struct JoystickView {
    Vec2 center{0};
    Vec2 knob{0};           ///< the knob's centre; equals `center` when not held
    float radius = 0;       ///< [px]
    float touchRadius = 0;  ///< [px]
    bool active = false;    ///< a pointer holds the joystick
};

class OnScreenJoystick {
public:
    /// Out-of-range settings are clamped to their limits.
    void SetSettings(const JoystickSettings& s);
    const JoystickSettings& settings() const { return settings_; }
    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }

    /// One pointer event, with `overUi` already decided.
    void Apply(const PointerEvent& e);
    void Release() { active_ = false; }

    bool active() const { return active_; }
    int64_t pointerId() const { return pointerId_; }
    bool InTouchArea(Vec2 pixel) const;
    /// Right +, up the screen +; length <= 1; exactly 0 inside the dead zone or when not held.
    Vec2 value() const;
    JoystickView view() const;

private:
    Vec2 CenterPx() const { return settings_.center * screen_; }
    float RadiusPx() const { return settings_.radius * screen_.y; }
    Vec2 KnobOffsetPx() const;  // finger offset from the centre, clamped to the radius

    JoystickSettings settings_;
    Vec2 screen_{1280, 720};
    bool active_ = false;
    int64_t pointerId_ = 0;
    Vec2 finger_{0};
};

// The touch area is a circle of touchScale × radius around the centre, so a thumb that lands a little
// off the drawn ring still takes the joystick, while the rest of the lower screen stays free for taps.
// Only the pointer that pressed inside it drives the knob, until that pointer goes up; other fingers
// are ignored meanwhile. A press inside the area but beyond the radius reads as full deflection.
