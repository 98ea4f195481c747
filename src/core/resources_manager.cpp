/*
 * Applies changes to money and resource counts, passing each new total from memory to the HUD and
 * then to the save store. The HUD is looked up on every change, so without one only the text is
 * skipped. Loading runs the other way: saved values replace those in memory and are shown, but not
 * written back.
 */
#include "core/resources_manager.h"

#include <climits>
#include <cstdint>

#include "core/save_system_manager.h"
#include "core/ui_controller.h"
#include "platform/log.h"

namespace {
InGamePanel* Hud() {
    UIController* ui = UIController::instance;
    return ui ? ui->inGamePanel.Get() : nullptr;
}

// Debug money can be added without end; stop at the int limits instead of overflowing.
int AddSaturated(int a, int b) {
    // Widening first keeps the sum exact: INT_MAX + 100 is 2147483747 here and is cut to
    // 2147483647, whereas plain int addition would be undefined.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
}  // namespace

void ResourcesManager::UpdateMoneyCount(int value) {
    moneyCount = AddSaturated(moneyCount, value);
    if (InGamePanel* hud = Hud()) hud->UpdateMoneyCountTxt(moneyCount);
    SaveSystemManager::SaveField(SaveKeys::kMoneyCount, moneyCount);
}

void ResourcesManager::UpdateResourceCount(int value, int resourceIndex) {
    // The operator[] below does not check bounds, so a bad index must leave here.
    if (resourceIndex < 0 || static_cast<size_t>(resourceIndex) >= resourcesList.size()) {
        Log::Warning(
            Format("Resource index %d is out of range (%zu resources)", resourceIndex, resourcesList.size()));
        return;
    }
    ResourceStat& stat = resourcesList[static_cast<size_t>(resourceIndex)];
    stat.resourceCount = AddSaturated(stat.resourceCount, value);
    if (InGamePanel* hud = Hud()) hud->UpdateResourceCountTxt(stat.resourceCount, resourceIndex);
    // Keyed by name, so rows sharing a name would share one saved count.
    SaveSystemManager::SaveField(stat.resourceName, stat.resourceCount);
}

void ResourcesManager::SetUpResourcesSave() {
    moneyCount = SaveSystemManager::LoadField(SaveKeys::kMoneyCount, moneyCount);
    InGamePanel* hud = Hud();
    if (hud) hud->UpdateMoneyCountTxt(moneyCount);
    for (size_t i = 0; i < resourcesList.size(); ++i) {
        ResourceStat& stat = resourcesList[i];
        stat.resourceCount = SaveSystemManager::LoadField(stat.resourceName, stat.resourceCount);
        if (hud) hud->UpdateResourceCountTxt(stat.resourceCount, static_cast<int>(i));
    }
}
