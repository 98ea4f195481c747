/*
 * Collects key and pointer events in queues and applies them together when the Input phase runs.
 * That phase rebuilds the pressed and released sets, updates the held keys and feeds pointers to
 * the joystick, so reads stay constant until the next one.
 */
#include "platform/input/input.h"

Input::Input(World& world) {
    keyQueue_.reserve(32);
    pointerQueue_.reserve(32);
    frameEvents_.reserve(32);
    world.AddPhaseHook(FramePhase::Input, this);
}

void Input::PushKey(Key key, bool down) {
    if (Valid(key)) keyQueue_.push_back({key, down});
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
    joystick_.SetScreenSize(screen_);
}

void Input::RunPhase(FramePhase) {
    pressed_.reset();
    released_.reset();
    for (const KeyEvent& e : keyQueue_) {
        const size_t i = Index(e.key);
        // Edges are taken against the state so far: a down and up in one frame set both pressed
        // and released, while key repeat sets neither.
        if (e.down && !down_[i]) pressed_[i] = true;
        if (!e.down && down_[i]) released_[i] = true;
        down_[i] = e.down;
    }
    keyQueue_.clear();

    // Swap so both vectors keep their capacity: pushes during this frame go to the emptied one.
    frameEvents_.clear();
    frameEvents_.swap(pointerQueue_);
    for (PointerEvent& e : frameEvents_) {
        // Decided before the joystick sees the event; a press the backend already marked skips the
        // test.
        if (e.action == PointerAction::Down && !e.overUi && isOverUi_) e.overUi = isOverUi_(e.position);
        joystick_.Apply(e);
    }
}

Vec2 Input::keyAxes() const {
    auto held = [this](Key a, Key b) { return IsDown(a) || IsDown(b) ? 1.0f : 0.0f; };
    return {held(Key::D, Key::Right) - held(Key::A, Key::Left),
            held(Key::W, Key::Up) - held(Key::S, Key::Down)};
}

Vec2 Input::axes() const {
    const Vec2 v = joystick_.value() + keyAxes();
    const float len = glm::length(v);
    // W and D together give (1, 1), scaled to about (0.71, 0.71); shorter vectors keep their
    // length, so a half-pushed joystick stays half.
    return len > 1.0f ? v / len : v;
}
