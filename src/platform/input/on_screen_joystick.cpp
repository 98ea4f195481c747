/*
 * Turns pointer events into a joystick reading. Apply keeps only the holding pointer and its last
 * position; the knob is worked out from them on each read, so new settings or a new screen size
 * show without another event.
 */
#include "platform/input/on_screen_joystick.h"

#include <algorithm>

void OnScreenJoystick::SetSettings(const JoystickSettings& s) {
    settings_.center = glm::clamp(s.center, Vec2(0), Vec2(1));
    // Keeps RadiusPx() above zero for a positive screen height, as value() divides by it.
    settings_.radius = std::max(s.radius, 1e-4f);
    settings_.deadZone = std::clamp(s.deadZone, 0.0f, 1.0f);
    settings_.touchScale = std::max(s.touchScale, 1.0f);
}

bool OnScreenJoystick::InTouchArea(Vec2 pixel) const {
    const float r = RadiusPx() * settings_.touchScale;
    const Vec2 d = pixel - CenterPx();
    return glm::dot(d, d) <= r * r;
}

void OnScreenJoystick::Apply(const PointerEvent& e) {
    switch (e.action) {
        case PointerAction::Down:
            // A second down from the holding pointer means its up was lost: start over.
            if (active_ && e.id != pointerId_) return;
            active_ = !e.overUi && InTouchArea(e.position);
            pointerId_ = e.id;
            finger_ = e.position;
            break;
        case PointerAction::Move:
            if (active_ && e.id == pointerId_) finger_ = e.position;
            break;
        case PointerAction::Up:
            if (active_ && e.id == pointerId_) active_ = false;
            break;
    }
}

Vec2 OnScreenJoystick::KnobOffsetPx() const {
    if (!active_) return Vec2(0);
    const Vec2 d = finger_ - CenterPx();
    const float len = glm::length(d);
    const float r = RadiusPx();
    // With a radius of 60 px, a finger 120 px out is scaled by 0.5: the knob stays on the rim, in
    // the finger's direction.
    return len > r ? d * (r / len) : d;
}

Vec2 OnScreenJoystick::value() const {
    Vec2 v = KnobOffsetPx() / RadiusPx();
    v.y = -v.y;
    if (glm::length(v) < settings_.deadZone) return Vec2(0);
    return v;
}

JoystickView OnScreenJoystick::view() const {
    const Vec2 c = CenterPx();
    return {c, c + KnobOffsetPx(), RadiusPx(), RadiusPx() * settings_.touchScale, active_};
}
