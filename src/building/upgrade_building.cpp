#include "building/upgrade_building.h"

#include "building/upgrade_panel.h"
#include "core/tutorial_controller.h"
#include "platform/log.h"

namespace {
constexpr int kOfficeStep = 6;  // the tutorial step the station's appearance completes

void CompleteOfficeStep() {
    if (TutorialController* tutorial = TutorialController::instance;
        tutorial && tutorial->activeTutorialIndex == kOfficeStep)
        tutorial->OnCompleteTutorialStep(kOfficeStep);
}
}  // namespace

void UpgradeBuilding::OnEnable() { CompleteOfficeStep(); }

void UpgradeBuilding::FirstTick() {
    // A station shown while the scene starts (an office paid for in an earlier run) may appear before
    // the tutorial has picked its marker, which the completion needs; its first tick comes after.
    CompleteOfficeStep();
}

void UpgradeBuilding::ShowUpgradePanel() {
    UpgradePanel* panel = upgradePanel.Get();
    if (!panel) {
        Log::Warning("UpgradeBuilding: no upgrade panel to show");
        return;
    }
    GameObject& object = panel->gameObject();
    // A panel still on its way out would close under the player's feet: show it afresh instead.
    if (object.activeSelf() && panel->leaving()) object.SetActive(false);
    object.SetActive(true);
}

void UpgradeBuilding::HideUpgradePanel() {
    if (UpgradePanel* panel = upgradePanel.Get()) panel->HideUpgradePanel();
}
