/*
 * Shows one player setting on a button and flips it on a click, with GameSettings holding the real
 * state.
 */
#include "presentation/settings_toggle.h"

#include "platform/scene/world.h"
#include "presentation/settings_service.h"

void SettingsToggle::OnCreate() { settings(); }

void SettingsToggle::OnEnable() { Show(settings().IsOn(setting)); }

void SettingsToggle::Tick() {
    const bool on = settings().IsOn(setting);
    // Picks up changes made elsewhere, such as by a second button for the same setting.
    if (static_cast<int>(on) != shown_) Show(on);
}

void SettingsToggle::Toggle() {
    settings().Toggle(setting);
    Show(settings().IsOn(setting));
}

void SettingsToggle::Show(bool on) {
    shown_ = on ? 1 : 0;
    if (UiText* t = stateText.Get()) t->SetText(on ? onText : offText);
    if (UiImage* i = stateImage.Get()) i->color = on ? onColor : offColor;
}

GameSettings& SettingsToggle::settings() {
    if (!settings_) settings_ = &world().GetOrCreate<GameSettings>();
    return *settings_;
}
