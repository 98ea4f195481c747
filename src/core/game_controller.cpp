#include "core/game_controller.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "core/tutorial_controller.h"
#include "feedback/vabo_events_manager.h"
#include "platform/log.h"

namespace {
constexpr int kClassroomShownFromStep = 1;
constexpr int kToiletShownFromStep = 9;
constexpr size_t kSpeedRow = 0;
constexpr size_t kCleanerSpeedRow = 2;

// What all purchases of a row add up to (the levels that have both a price and a value).
float RowTotal(const GameManager* gm, size_t row) {
    if (!gm || gm->upgradeStats.size() <= row) return 0;
    const UpgradeStats& r = gm->upgradeStats[row];
    float total = 0;
    for (size_t i = 0; i < r.prices.size() && i < r.values.size(); ++i) total += r.values[i];
    return total;
}

// A saved value outside [lo, hi] (or not a number) becomes the nearest bound, with one warning.
float ClampSaved(const char* key, float saved, float lo, float hi) {
    if (saved >= lo && saved <= hi) return saved;
    const float used = saved > hi ? hi : lo;
    Log::Warning(Format("Saved \"%s\" %g is outside the %g..%g the game can reach; using %g", key, saved, lo,
                        hi, used));
    return used;
}
}  // namespace

void GameController::OnCreate() {
    instance = this;
    // Loaded before any room can open: a room opened in the first frame counts on from the saved count.
    roomCount = SaveSystemManager::LoadField(SaveKeys::kRoomCount, roomCount);
}

void GameController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameController::FirstTick() {
    SetUpGame();
    GameManager* gm = GameManager::instance;
    LoadWaitingTime(gm);
    if (gm) LoadPlayerSpeed(*gm);
    VaboEventsManager::CallGameplayStarted();
    if (VaboEventsManager* events = VaboEventsManager::instance) events->StartPlayTimeForAnalytics();

    const TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) return;
    if (tutorial->activeTutorialIndex >= kClassroomShownFromStep)
        if (GameObject* site = classrom1.Get()) site->SetActive(true);
    if (tutorial->activeTutorialIndex >= kToiletShownFromStep)
        if (GameObject* site = tualet1.Get()) site->SetActive(true);
}

// Upgrades only lower the waiting time, and never below 0.
void GameController::LoadWaitingTime(const GameManager* gm) {
    const float start = std::max(cleanerWomenDalodebisDro, 0.0f);
    const bool hasRow = gm && gm->upgradeStats.size() > kCleanerSpeedRow;
    const float lo = hasRow ? std::max(start - RowTotal(gm, kCleanerSpeedRow), 0.0f) : 0.0f;
    const float saved = SaveSystemManager::LoadField(SaveKeys::kDalodebisDro, cleanerWomenDalodebisDro);
    cleanerWomenDalodebisDro = ClampSaved(SaveKeys::kDalodebisDro, saved, lo, start);
}

// Upgrades only raise the speed.
void GameController::LoadPlayerSpeed(GameManager& gm) {
    float& speed = gm.movementManager.playerMoveSpeed;
    const float start = speed;
    const bool hasRow = gm.upgradeStats.size() > kSpeedRow;
    const float hi = hasRow ? start + RowTotal(&gm, kSpeedRow) : std::max(start, kMaxSavedPlayerSpeed);
    speed = ClampSaved(SaveKeys::kPlayerMoveSpeed,
                       SaveSystemManager::LoadField(SaveKeys::kPlayerMoveSpeed, speed), start, hi);
}

void GameController::SetUpGame() {
    if (GameManager* gm = GameManager::instance) gm->resourcesManager.SetUpResourcesSave();
}
