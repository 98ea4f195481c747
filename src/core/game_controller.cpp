#include "core/game_controller.h"

#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "core/tutorial_controller.h"
#include "feedback/vabo_events_manager.h"
#include "platform/log.h"

namespace {
constexpr int kClassroomShownFromStep = 1;
constexpr int kToiletShownFromStep = 9;
}  // namespace

void GameController::OnCreate() { instance = this; }

void GameController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameController::FirstTick() {
    SetUpGame();
    roomCount = SaveSystemManager::LoadField(SaveKeys::kRoomCount, roomCount);
    cleanerWomenDalodebisDro =
        SaveSystemManager::LoadField(SaveKeys::kDalodebisDro, cleanerWomenDalodebisDro);
    if (cleanerWomenDalodebisDro < 0) {
        Log::Warning(Format("Cleaners' waiting time %g s is negative; using 0", cleanerWomenDalodebisDro));
        cleanerWomenDalodebisDro = 0;
    }
    if (GameManager* gm = GameManager::instance) {
        float& speed = gm->movementManager.playerMoveSpeed;
        speed = SaveSystemManager::LoadField(SaveKeys::kPlayerMoveSpeed, speed);
    }
    VaboEventsManager::CallGameplayStarted();
    if (VaboEventsManager* events = VaboEventsManager::instance) events->StartPlayTimeForAnalytics();

    const TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) return;
    if (tutorial->activeTutorialIndex >= kClassroomShownFromStep)
        if (GameObject* site = classrom1.Get()) site->SetActive(true);
    if (tutorial->activeTutorialIndex >= kToiletShownFromStep)
        if (GameObject* site = tualet1.Get()) site->SetActive(true);
}

void GameController::SetUpGame() {
    if (GameManager* gm = GameManager::instance) gm->resourcesManager.SetUpResourcesSave();
}
