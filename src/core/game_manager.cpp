/*
 * Loads the saved upgrade levels, applies purchases and owns the shared settings records. On the
 * first tick the levels are read and clamped before the cleaners are activated from them. A
 * purchase starts in UpgradeBtn, which invokes the row's action: Upgrade_0, 1 or 2 takes the row's
 * next value from NextValue, applies it, raises the level and saves. When no value is available
 * the method returns with the level untouched, and the button then charges nothing.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <string>

#include "core/game_controller.h"
#include "core/logging.h"
#include "core/tutorial_controller.h"
#include "feedback/vabo_events_manager.h"
#include "platform/log.h"
#include "rooms/cleaner_woman.h"

namespace {
// The purchase methods find their rows by position, so these numbers must match the rows' places
// in upgradeStats.
constexpr int kSpeedRow = 0;
constexpr int kCleanerRow = 1;
constexpr int kCleanerSpeedRow = 2;
}  // namespace

void GameManager::OnCreate() {
    instance = this;
    audioManager.SetOwner(*this);
    hapticManager.SetOwner(*this);
    VFX_Manager.SetOwner(*this);
}

void GameManager::OnDestroy() {
    // A newer GameManager may have taken the pointer over already; then it is left alone.
    if (instance == this) instance = nullptr;
}

void GameManager::FirstTick() {
    if (modifiyTargetFrameRate) world().clock().targetFrameRate = targetFrameRate;
    LoadUpgradesValues();
    audioManager.SetupSources();
    Logging::Log("Test Logging!");
}

void GameManager::LoadUpgradesValues() {
    for (UpgradeStats& row : upgradeStats)
        row.upgradeIndex = SaveSystemManager::LoadField(SaveKeys::UpgradeIndex(row.name), row.upgradeIndex);
    CheckUpgradeLevels();
    if (upgradeStats.size() <= static_cast<size_t>(kCleanerRow)) return;
    const UpgradeStats& cleaners = upgradeStats[kCleanerRow];
    // With no cleaner bought, the scene's own count stands and nobody is activated here.
    if (cleaners.upgradeIndex < 0) return;
    // SaveUpgrade stores the count under the row's bare name, so the same key is read here.
    cleanerCount = SaveSystemManager::LoadField(cleaners.name, cleanerCount);
    ActivateCleaners();
}

void GameManager::CheckUpgradeLevels() {
    for (UpgradeStats& row : upgradeStats) {
        // Three prices allow levels -1 to 2; an empty list leaves only -1.
        const int top = static_cast<int>(row.prices.size()) - 1;
        if (row.upgradeIndex < -1 || row.upgradeIndex > top) {
            const int clamped = row.upgradeIndex < -1 ? -1 : top;
            Log::Warning(Format("Upgrade '%s': level %d is outside its %zu prices; using %d",
                                row.name.c_str(), row.upgradeIndex, row.prices.size(), clamped));
            row.upgradeIndex = clamped;
        }
        if (row.values.size() < row.prices.size())
            Log::Warning(Format("Upgrade '%s' has %zu values for %zu prices; the missing levels do nothing",
                                row.name.c_str(), row.values.size(), row.prices.size()));
    }
}

void GameManager::ActivateCleaners() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    const int available = static_cast<int>(gc->cleanerWomen.size());
    if (cleanerCount < 0 || cleanerCount > available) {
        const int clamped = cleanerCount < 0 ? 0 : available;
        Log::Warning(Format("cleanerCount %d does not fit the %d cleaners; using %d", cleanerCount, available,
                            clamped));
        // Written back to the member, so Upgrade_1, which calls this before saving, stores the
        // clamped count: 5 with 3 cleaners becomes 3.
        cleanerCount = clamped;
    }
    for (int i = 0; i < cleanerCount; ++i)
        if (GameObject* cleaner = gc->cleanerWomen[static_cast<size_t>(i)].Get()) cleaner->SetActive(true);
}

const float* GameManager::NextValue(int row) const {
    if (upgradeStats.size() <= static_cast<size_t>(row)) {
        Log::Warning(Format("No upgrade row %d", row));
        return nullptr;
    }
    const UpgradeStats& r = upgradeStats[static_cast<size_t>(row)];
    // Level -1 picks values[0], level 0 picks values[1].
    const int next = r.upgradeIndex + 1;
    if (next < 0 || static_cast<size_t>(next) >= r.values.size()) {
        Log::Warning(Format("Upgrade '%s' has no value for level %d", r.name.c_str(), next));
        return nullptr;
    }
    // Points into the table, so it holds only while the row's values are left unchanged; null
    // stays distinct from a value of 0.
    return &r.values[static_cast<size_t>(next)];
}

void GameManager::Upgrade_0() {
    const float* value = NextValue(kSpeedRow);
    if (!value) return;
    hapticManager.PlayHaptic("Upgrade");
    movementManager.playerMoveSpeed += *value;
    // GameController reads the speed back from this key; SaveUpgrade below stores it under the
    // row's name as well.
    SaveSystemManager::SaveField(SaveKeys::kPlayerMoveSpeed, movementManager.playerMoveSpeed);
    UpgradeStats& row = upgradeStats[kSpeedRow];
    // Raised before SaveUpgrade, which writes the level it finds in the row.
    ++row.upgradeIndex;
    if (TutorialController* tutorial = TutorialController::instance;
        tutorial && tutorial->activeTutorialIndex == 7) {
        if (GameObject* hand = tutorial->handObject.Get()) hand->SetActive(false);
        tutorial->OnCompleteTutorialStep(7);
    }
    VaboEventsManager::CallUpgradeEvent("Player Speed Upgraded  Index: " + std::to_string(row.upgradeIndex));
    SaveUpgrade(kSpeedRow, movementManager.playerMoveSpeed);
}

void GameManager::Upgrade_1() {
    const float* value = NextValue(kCleanerRow);
    if (!value) return;
    hapticManager.PlayHaptic("Upgrade");
    cleanerCount += static_cast<int>(*value);  // truncated towards zero
    ActivateCleaners();
    UpgradeStats& row = upgradeStats[kCleanerRow];
    ++row.upgradeIndex;
    VaboEventsManager::CallUpgradeEvent("Cleaner Upgrade Bought  Index: " + std::to_string(row.upgradeIndex));
    SaveUpgrade(kCleanerRow, cleanerCount);
}

void GameManager::Upgrade_2() {
    const float* value = NextValue(kCleanerSpeedRow);
    if (!value) return;
    GameController* gc = GameController::instance;
    // Checked before anything changes, so a purchase without a controller leaves the level alone
    // and costs nothing.
    if (!gc) {
        Log::Warning("Cleaner speed upgrade: no GameController holds the cleaners' waiting time");
        return;
    }
    hapticManager.PlayHaptic("Upgrade");
    // A waiting time below zero means nothing; a row that overshoots stops at no wait.
    const float waiting = std::max(0.0f, gc->cleanerWomenDalodebisDro - *value);
    // From 3 s a value of 0.5 gives 2.5 s; from 0.3 s it gives 0.
    gc->cleanerWomenDalodebisDro = waiting;
    SaveSystemManager::SaveField(SaveKeys::kDalodebisDro, waiting);
    // Every cleaner, hired or not, so that one hired later starts with the new time too.
    for (const Ref<GameObject>& object : gc->cleanerWomen)
        if (GameObject* o = object.Get())
            if (CleanerWoman* cleaner = o->GetComponent<CleanerWoman>()) cleaner->dalodebisDro = waiting;
    UpgradeStats& row = upgradeStats[kCleanerSpeedRow];
    ++row.upgradeIndex;
    VaboEventsManager::CallUpgradeEvent("Cleaner Speed Upgraded  Index: " + std::to_string(row.upgradeIndex));
    SaveUpgrade(kCleanerSpeedRow, waiting);
}
