// UiButton: turns presses on its rect into pointer-down, pointer-up and click, for scene action lists
// and for game code. The hit area is the raycast-target images on its object and below it.
// Cost: plain data; the Ui service calls it only when a pointer event concerns it.
#pragma once

#include "platform/math.h"
#include "platform/serial/action_list.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_listeners.h"

enum class ButtonState { Normal, Pressed, Disabled };

class UiButton : public UiElement {
public:
    bool interactable = true;  ///< False: presses on it are swallowed, nothing fires.
    ActionList onClick;        ///< Pointer went down and up on this button.
    ActionList onPointerDown;
    ActionList onPointerUp;  ///< Also when released outside it.
    /// Multiplied into the colour of the image on the button's own object. [0..1] per channel
    RgbaF normalTint{1, 1, 1, 1};
    RgbaF pressedTint{0.78f, 0.78f, 0.78f, 1};
    RgbaF disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Game-code callbacks; they run after the scene's action list of the same event.
    UiListeners clickListeners;
    UiListeners pointerDownListeners;
    UiListeners pointerUpListeners;

    /// Held by a pointer that is over it right now.
    bool pressed() const { return pressed_; }
    ButtonState state() const;
    RgbaF tint() const;
    void SetInteractable(bool on) { interactable = on; }

protected:
    void OnDisable() override;

private:
    friend class Ui;
    void FirePointerDown();
    void FirePointerUp();
    void FireClick();
    bool pressed_ = false;
};

// Rules the Ui service applies: a pointer-down goes to the button under it (the nearest UiButton on the
// topmost raycast target or its parents); that button alone gets the pointer's up, wherever it is
// released, as long as it is still active; a click fires when the release is over the same button and it
// is interactable. Deactivating a button forgets the presses on it (no up, no click).
