// The input service: keys, pointers and the on-screen joystick, updated once per frame in the Input phase.
// Cost: per frame O(events queued since the last frame) with no allocation once the queues have grown;
// every read is O(1).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/input/input_events.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/scene/world.h"

class Input : public Service {
public:
    explicit Input(World& world);

    // --- entry points: the platform backend, tests and bots all come through here -----------------
    /// Queued; applied at the Input phase of the next frame, in the order pushed.
    void PushPointer(const PointerEvent& e) { pointerQueue_.push_back(e); }
    void PushPointer(int64_t id, Vec2 position, PointerAction action, bool overUi = false) {
        PushPointer(PointerEvent{id, position, action, overUi});
    }
    /// Queued like pointers. A down for a key already down (key repeat) is not a new press.
    void PushKey(Key key, bool down);
    /// [px] Sizes <= 0 are ignored. Default 1280 × 720.
    void SetScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }
    /// Set by the UI: true when a pointer-down at this pixel lands on UI; such a press never reaches the
    /// joystick. Asked once per press, when the press is applied.
    void SetUiHitTest(std::function<bool(Vec2)> isOverUi) { isOverUi_ = std::move(isOverUi); }

    // --- keys ------------------------------------------------------------------------------------------
    bool IsDown(Key key) const { return Valid(key) && down_[Index(key)]; }
    /// Went down during the events applied this frame (also when it went up again in the same frame).
    bool WasPressed(Key key) const { return Valid(key) && pressed_[Index(key)]; }
    bool WasReleased(Key key) const { return Valid(key) && released_[Index(key)]; }

    // --- movement ----------------------------------------------------------------------------------------
    /// Joystick plus keyboard (WASD and arrows), right + and up/forward +, length clamped to 1.
    Vec2 axes() const;
    /// The joystick alone. [-1..1] each, length <= 1
    Vec2 joystickValue() const { return joystick_.value(); }
    /// The keys alone: each component -1, 0 or 1.
    Vec2 keyAxes() const;
    void SetJoystickSettings(const JoystickSettings& s) { joystick_.SetSettings(s); }
    const JoystickSettings& joystickSettings() const { return joystick_.settings(); }
    JoystickView joystickView() const { return joystick_.view(); }

    /// The pointer events applied this frame, with `overUi` decided for presses (the UI routes them).
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }

    void RunPhase(FramePhase phase) override;

private:
    static bool Valid(Key k) { return static_cast<int>(k) < kKeyCount; }
    static size_t Index(Key k) { return static_cast<size_t>(k); }

    struct KeyEvent {
        Key key;
        bool down;
    };
    std::vector<KeyEvent> keyQueue_;
    std::vector<PointerEvent> pointerQueue_;
    std::vector<PointerEvent> frameEvents_;
    std::bitset<kKeyCount> down_, pressed_, released_;
    std::function<bool(Vec2)> isOverUi_;
    OnScreenJoystick joystick_;
    Vec2 screen_{1280, 720};
};
