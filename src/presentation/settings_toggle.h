// SettingsToggle: a HUD button's switch for sound, music or vibration. A click flips the player's
// setting (the sound manager's or haptic manager's own toggle does the muting) and the button shows
// the state in its text and image colour.
// Cost: per frame one compare; the text and colour change only when the state does.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "presentation/settings_file.h"

class GameSettings;

class SettingsToggle : public Component {
public:
    SettingKind setting = SettingKind::Sound;
    Ref<UiText> stateText;  ///< Shows onText or offText; may be empty.
    std::string onText = "On";
    std::string offText = "Off";
    Ref<UiImage> stateImage;    ///< Coloured onColor or offColor; may be empty.
    RgbaF onColor{1, 1, 1, 1};  ///< [0..1] per channel
    RgbaF offColor{0.5f, 0.5f, 0.5f, 1};

    /// Bound to the button's onClick.
    void Toggle();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Tick() override;

private:
    GameSettings& settings();
    void Show(bool on);
    GameSettings* settings_ = nullptr;  // the world's, looked up once
    int shown_ = -1;                    // the state on screen: -1 none yet, 0 off, 1 on
};
