// UpgradeBtn: one row of the upgrade panel. It shows the row's icon, name, level and next price, greys
// out when the next level cannot be bought, and on a tap runs the row's purchase, takes the price and
// sets up every button of its panel again.
// Cost: per frame, only the cleaners' button tests its gate (two active flags); a tap writes the
// purchase's saves in one save group.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/scene/game_object.h"
#include "platform/serial/registry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class UpgradePanel;

class UpgradeBtn : public Component {
public:
    Ref<Transform> iconHolder;            ///< Where the row's icon copy is placed.
    Ref<UiText> upgradeStatusTxt;         ///< The row's name.
    Ref<UiText> lvlTxt;                   ///< "   Lv.N": the purchases made so far.
    Ref<UiText> priceTxt;                 ///< The next price in plain decimal, or "MAX".
    Ref<UpgradePanel> ownerUpgradePanel;  ///< The panel that made this button.
    ActionList afterBuyUpgradeEvent;      ///< Copied from the row at set-up.
    bool interactable = false;            ///< A tap buys.
    int upgradeStatsIndex = 0;            ///< The row shown. [Limit: 0..rows-1]
    Ref<Transform> upgradeBtnTransform;   ///< Scaled on press and punched on appearing.
    Ref<UiImage> bgImg;                   ///< Its colour shows the state.
    Rgba32 normalColor{255, 255, 255, 255};
    Rgba32 pointerDownColor{200, 200, 200, 255};
    Rgba32 disableColor{128, 128, 128, 255};

    /// Shows row `_upgradeStatsIndex`: icon (placed once), name, level, price and whether it can be bought.
    void SetUpBtn(int _upgradeStatsIndex);
    /// Bound to the button's click: buys the next level when interactable.
    void OnClickUpgrade();
    /// Bound to the button's press and release: the press shrinks it and darkens the background.
    void OnPointerDown();
    void OnPointerUp();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    /// The cleaners' row waits for the second classroom (second purchase) and the second hallway (third).
    void ApplyCleanerGate();
    void ShowDisabled();

    std::vector<int> pricesArr;  // the row's prices at the last set-up
    int upgradeIndex = -1;       // the row's level at the last set-up
    bool iconPlaced_ = false;
    bool pressedDown_ = false;  // a press shrank the button; its release grows it back
};

// Buying: the price is the one shown at the last set-up, and it is taken only when the row's level
// actually rose (a row whose purchase action is missing or refused costs nothing). Money and the row's
// saves land in one save group, so a kill mid-purchase loses neither. Taps, presses and releases on a
// button that is not interactable do nothing, except that a release always undoes its own press's shrink.
