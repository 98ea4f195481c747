/*
 * Works out a button's state and tint on demand from two flags, so nothing needs refreshing when
 * either changes.
 */
#include "platform/ui/ui_button.h"

#include "platform/scene/world.h"
#include "platform/ui/ui.h"

ButtonState UiButton::state() const {
    // Checked first, so a button disabled while held shows disabledTint, not pressedTint.
    if (!interactable) return ButtonState::Disabled;
    return pressed_ ? ButtonState::Pressed : ButtonState::Normal;
}

RgbaF UiButton::tint() const {
    switch (state()) {
        case ButtonState::Pressed:
            return pressedTint;
        case ButtonState::Disabled:
            return disabledTint;
        default:
            return normalTint;
    }
}

void UiButton::OnDisable() {
    // Presses on this button are dropped before the base class marks the Ui changed.
    world().GetOrCreate<Ui>().CancelPresses(*this);
    UiElement::OnDisable();
}

void UiButton::FirePointerDown() {
    onPointerDown.Invoke();
    pointerDownListeners.Invoke();
}

void UiButton::FirePointerUp() {
    onPointerUp.Invoke();
    pointerUpListeners.Invoke();
}

void UiButton::FireClick() {
    onClick.Invoke();
    clickListeners.Invoke();
}
