// The game controller's money transfer into a build site: a ramp that makes each step larger the longer
// the player stays, and the transfer that pays one step per period.
#include "building/construction.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "platform/routine/waits.h"

void GameController::StartBuildingConstruction(Construction* construction, Transform* moneySpawnPoint) {
    if (transferRoutineHandle) return;  // the first site keeps receiving
    StartRoutine(MoneyRamp());
    transferRoutineHandle =
        StartRoutine(MoneyTransfer(Ref<Construction>(construction), Ref<Transform>(moneySpawnPoint)));
}

void GameController::StopBuildingConstruction() {
    if (transferRoutineHandle) StopRoutine(transferRoutineHandle);
    transferRoutineHandle = RoutineHandle();
}

Routine GameController::MoneyRamp() {
    const GameManager* gm = GameManager::instance;
    if (!gm) co_return;
    const ConstructionManager& settings = gm->constructionManager;
    perReceiveMoneyCount = settings.moneyCountPerTransfer;
    for (;;) {
        co_await WaitRealtime(settings.duplicationOfMoneyTransferInSeconds);
        perReceiveMoneyCount += settings.moneyCountPerTransfer;
    }
}

Routine GameController::MoneyTransfer(Ref<Construction> construction, Ref<Transform> moneySpawnPoint) {
    for (;;) {
        const GameManager* gm = GameManager::instance;
        Construction* site = construction.Get();
        if (gm && site && gm->resourcesManager.moneyCount > 0)
            site->AddMoneyToConstruction(perReceiveMoneyCount, moneySpawnPoint.Get());
        if (!site || !site->gameObject().activeInHierarchy()) {
            StopBuildingConstruction();
            co_return;
        }
        co_await WaitRealtime(gm ? gm->constructionManager.sendMoneyEverySeconds : 0.1f);
    }
}
