#include "core/tutorial_controller.h"

#include <algorithm>

#include "core/save_system_manager.h"
#include "feedback/vabo_events_manager.h"
#include "platform/log.h"
#include "platform/scene/world.h"
#include "player/player_controller.h"
#include "player/tutorial_indicator.h"

namespace {
constexpr int kOfficeStep = 6;   // from here on the principal's office site stays open
constexpr int kUpgradeStep = 7;  // the step the pointing hand belongs to
}  // namespace

void TutorialController::OnCreate() { instance = this; }

void TutorialController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialController::OnEnable() {
    LoadStep();
    if (activeTutorialIndex >= kOfficeStep)
        if (GameObject* office = principlesOffice.Get()) office->SetActive(true);
    // A returning player past the upgrade step never needs the hand again.
    if (activeTutorialIndex > kUpgradeStep)
        if (GameObject* hand = handObject.Get()) hand->SetActive(false);
}

void TutorialController::FirstTick() {
    if (startTutorialAtStart) FindActiveTutorialPoint();
}

void TutorialController::FindActiveTutorialPoint() {
    if (!tutrialEnabled) return;
    if (TutorialPoint* current = activeTutorialPoint.Get();
        current && current->tutorialPointIndex == activeTutorialIndex)
        return;

    activeTutorialPoint = nullptr;
    AimIndicator(nullptr);
    // Past the last step the tutorial is over, whatever markers the scene still holds.
    if (activeTutorialIndex >= kStepCount) return;

    allTutorialPoints.clear();
    for (TutorialPoint* p : world().FindAll<TutorialPoint>()) allTutorialPoints.emplace_back(p);
    for (const Ref<TutorialPoint>& p : allTutorialPoints) {
        if (p->tutorialPointIndex == activeTutorialIndex) {
            activeTutorialPoint = p;
            break;
        }
    }
    TutorialPoint* point = activeTutorialPoint.Get();
    if (!point) return;

    AimIndicator(&point->transform());
    point->SetViewShown(true);
    if (VaboEventsManager::instance) VaboEventsManager::CallTutorialStepStarted(activeTutorialIndex);
}

void TutorialController::OnCompleteTutorialStep(int _index) {
    TutorialPoint* point = activeTutorialPoint.Get();
    if (!point) return;
    if (_index >= 0 && _index != activeTutorialIndex) return;
    // A marker kept current after the last step (no instant search) must not push the step past the end.
    if (activeTutorialIndex >= kStepCount) return;

    point->SetViewShown(false);
    ++activeTutorialIndex;
    if (point->saveStep)
        SaveSystemManager::SaveField<int>(SaveKeys::kActiveTutorialIndex, activeTutorialIndex);
    // Read the flags before the search: it may replace the current marker.
    const bool searchNow = point->findInstantlyNextTutorialPoint;
    const int completed = activeTutorialIndex - 1;
    if (searchNow) FindActiveTutorialPoint();
    if (VaboEventsManager::instance) VaboEventsManager::CallTutorialStepCompleted(completed);
}

void TutorialController::LoadStep() {
    const int saved = SaveSystemManager::LoadField<int>(SaveKeys::kActiveTutorialIndex, activeTutorialIndex);
    const int step = std::clamp(saved, 0, kStepCount);
    if (step != saved)
        Log::Warning(
            Format("TutorialController: saved step %d is outside 0..%d; using %d", saved, kStepCount, step));
    activeTutorialIndex = step;
}

void TutorialController::AimIndicator(Transform* target) {
    PlayerController* player = PlayerController::instance;
    if (!player) return;
    if (Indicator* indicator = player->tutorialIndicator.Get()) indicator->target = target;
}
