/*
 * Tells the type registry which enum names, fields and methods of the settings switch and the
 * debug panel can be used by name from data files. SettingKind is registered ahead of
 * SettingsToggle, whose setting field has that type.
 */
#include "presentation/register_settings_types.h"

#include "platform/serial/registry.h"
#include "presentation/debug_panel.h"
#include "presentation/settings_toggle.h"

void RegisterSettingsTypes() {
    // The strings are what files hold, so renaming one breaks files that use it, while renaming
    // the C++ member alone does not.
    RegisterEnum<SettingKind>("SettingKind", {{"Sound", SettingKind::Sound},
                                              {"Music", SettingKind::Music},
                                              {"Vibration", SettingKind::Vibration}});
    RegisterType<SettingsToggle>("SettingsToggle", [](TypeBuilder<SettingsToggle>& t) {
        t.Field("setting", &SettingsToggle::setting);
        t.Field("stateText", &SettingsToggle::stateText);
        t.Field("onText", &SettingsToggle::onText);
        t.Field("offText", &SettingsToggle::offText);
        t.Field("stateImage", &SettingsToggle::stateImage);
        t.Field("onColor", &SettingsToggle::onColor);
        t.Field("offColor", &SettingsToggle::offColor);
        t.Method("Toggle", &SettingsToggle::Toggle);
    });
    RegisterType<DebugPanel>("DebugPanel", [](TypeBuilder<DebugPanel>& t) {
        t.Field("statsText", &DebugPanel::statsText);
        // The lower bound excludes 0 itself, unlike AtLeast(0) on the tutorial's distances.
        t.Field("averageSeconds", &DebugPanel::averageSeconds).Above(0);
        t.Method("ClearAllData", &DebugPanel::ClearAllData);
        t.Method("UpdateMoneyBy_100", &DebugPanel::UpdateMoneyBy_100);
        t.Method("UpdateMoneyBy_1000", &DebugPanel::UpdateMoneyBy_1000);
        t.Method("UpdateMoneyBy_10000", &DebugPanel::UpdateMoneyBy_10000);
    });
}
