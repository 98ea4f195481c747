/*
 * Builds one upgrade button per table row the first time the panel appears, and sets the buttons
 * up from the table on each appearance. List position doubles as row number, which ties
 * MakeButtons to SetUpUpgradePanel. Hiding takes two steps: a trigger starts the leave clip, and
 * the clip's end event switches the object off.
 */
#include "building/upgrade_panel.h"

#include <string>

#include "building/upgrade_btn.h"
#include "core/game_manager.h"
#include "core/tutorial_controller.h"
#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/ui/ui_rect.h"

namespace {
constexpr int kUpgradeStep = 7;  // past it the pointing hand is never needed again
constexpr const char* kLeave = "Leave";
}  // namespace

void UpgradePanel::OnEnable() {
    if (const TutorialController* tutorial = TutorialController::instance;
        tutorial && tutorial->activeTutorialIndex > kUpgradeStep)
        if (GameObject* hand = tutorialHandObj.Get()) hand->SetActive(false);
    // Children under the holder mean the buttons exist already, so later appearances skip the
    // making.
    if (Transform* holder = upgradeBtnsCollector.Get(); holder && holder->childCount() == 0) MakeButtons();
    SetUpUpgradePanel();
}

void UpgradePanel::MakeButtons() {
    const GameManager* gm = GameManager::instance;
    Transform* holder = upgradeBtnsCollector.Get();
    if (!gm || !holder) return;
    if (!upgradeBtnTemplate) {
        Log::Warning("UpgradePanel: no upgrade button template");
        return;
    }
    for (size_t k = 0; k < gm->upgradeStats.size(); ++k) {
        GameObject* copy = world().Instantiate(upgradeBtnTemplate, holder);
        if (!copy) return;
        copy->name += std::to_string(k);
        UpgradeBtn* btn = copy->GetComponent<UpgradeBtn>();
        if (!btn) {
            Log::Warning("UpgradePanel: the button template has no UpgradeBtn");
            world().Destroy(copy);
            // Stopping here, rather than skipping to the next row, keeps entry k of the list on
            // row k.
            return;
        }
        if (const UiRect* rect = copy->GetComponent<UiRect>()) {
            Vec3 at = copy->transform().localPosition();
            // With a height of 120 and a template at y 10, buttons 0, 1 and 2 land at 10, 130 and
            // 250.
            at.y += static_cast<float>(k) * rect->size.y;
            copy->transform().SetLocalPosition(at);
        }
        btn->ownerUpgradePanel = Ref<UpgradePanel>(this);
        upgradeBtnsList.emplace_back(btn);
    }
}

void UpgradePanel::SetUpUpgradePanel() {
    for (size_t k = 0; k < upgradeBtnsList.size(); ++k)
        if (UpgradeBtn* btn = upgradeBtnsList[k].Get()) btn->SetUpBtn(static_cast<int>(k));
}

void UpgradePanel::HideUpgradePanel() {
    if (!gameObject().activeSelf()) return;  // a trigger set now would close the next appearance at once
    Animator* animator = upgradePanelAnimator.Get();
    if (!animator || !animator->isActiveAndEnabled()) {
        HideUpgradePanel_OnEvent();  // nothing would ever play the leave clip
        return;
    }
    animator->SetTrigger(kLeave);
}

void UpgradePanel::HideUpgradePanel_OnEvent() { gameObject().SetActive(false); }

bool UpgradePanel::leaving() {
    Animator* animator = upgradePanelAnimator.Get();
    // The trigger covers the wait before the animator takes it up, the state name covers the clip
    // itself.
    return animator && (animator->GetBool(kLeave) || animator->currentState() == kLeave);
}
