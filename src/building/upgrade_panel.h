// UpgradePanel: the upgrade station's panel on the HUD. On its first appearance it makes one button per
// upgrade row from its button template; every appearance sets the buttons up again. It leaves through
// its animator: the trigger "Leave" plays the leave clip, whose end event deactivates the panel.
// Cost: nothing per frame; an appearance sets up each button (a few text writes).
#pragma once

#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

class Animator;
class UpgradeBtn;

class UpgradePanel : public Component {
public:
    Ref<Animator> upgradePanelAnimator;   ///< Appear clip on activation; "Leave" trigger, leave clip.
    Template upgradeBtnTemplate;          ///< One button (an UpgradeBtn on its root).
    Ref<Transform> upgradeBtnsCollector;  ///< Holder of the buttons; they stack down from its top.
    std::vector<Ref<UpgradeBtn>> upgradeBtnsList;  ///< The buttons, in row order.
    Ref<GameObject> tutorialHandObj;               ///< Pointing hand of the upgrade step.

    /// Sets up button k with row k, for every button in list order.
    void SetUpUpgradePanel();
    /// Starts the leave animation (nothing when the panel is not shown).
    void HideUpgradePanel();
    /// The leave clip's end: deactivates the panel's object.
    void HideUpgradePanel_OnEvent();
    /// True while the leave animation is asked for or playing.
    bool leaving();

protected:
    void OnEnable() override;

private:
    void MakeButtons();
};

// Layout: button k sits k template heights (its UiRect's size.y) below the first one, moved by its local
// position, so the template decides the row pitch. The animator's leave state is named "Leave", like its
// trigger.
