// UIController, InGamePanel, MaterialHudBox: the HUD with the money counter and one counter per resource.
// Cost: a counter change is one text assignment and at most one punch tween.
#pragma once

#include <vector>

#include "platform/input/joystick.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_text.h"

/// One HUD counter.
class MaterialHudBox : public Component {
public:
    Ref<UiText> countTxt;  ///< The counter's text.
};

class InGamePanel : public Component {
public:
    Ref<Joystick> joystick;                                        ///< The on-screen joystick.
    Ref<MaterialHudBox> money_MaterialHudBox;                      ///< The money counter.
    std::vector<Ref<MaterialHudBox>> resource_MaterialHudBoxList;  ///< By resource index.

    /// Shows `value` in the short money format and punches the text (unless a punch runs).
    void UpdateMoneyCountTxt(int value);
    /// Hides the resource's counter at 0 or below; otherwise shows `value` in full and punches it.
    /// An index without a counter logs one warning.
    void UpdateResourceCountTxt(int value, int resourceIndex);

    static constexpr float kPunchSeconds = 0.2f;  ///< [s]
};

class UIController : public Component {
public:
    /// The scene's UIController, or null; set in OnCreate, cleared in OnDestroy.
    static inline UIController* instance = nullptr;

    Ref<InGamePanel> inGamePanel;  ///< The HUD panel.

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
};
