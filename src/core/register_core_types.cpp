/*
 * Binds the core managers, HUD panels and save component to the type registry, pairing each string
 * name with a C++ member so that scene data can fill it. The single function runs straight
 * through: feedback types first, then small records ahead of the structs that hold them, and
 * GameManager after the managers and upgrade rows it contains. Some fields also carry a limit on
 * the values they accept. The strings are independent of the C++ identifiers, so renaming a member
 * does not rename it in the registry.
 */
#include "core/register_core_types.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/resources_manager.h"
#include "core/save_system_manager.h"
#include "core/ui_controller.h"
#include "feedback/register_feedback_types.h"
#include "platform/serial/registry.h"

void RegisterCoreTypes() {
    // The sound, haptic and effect records live inside GameManager, so they come first.
    RegisterFeedbackTypes();

    RegisterType<ResourceStat>("ResourceStat", [](TypeBuilder<ResourceStat>& t) {
        // The name is also the save key of the count. After a rename the next load finds nothing
        // under the new key and falls back to the scene's resourceCount.
        t.Field("resourceName", &ResourceStat::resourceName);
        // A starting amount only: SetUpResourcesSave replaces it with the saved count when there
        // is one.
        t.Field("resourceCount", &ResourceStat::resourceCount);
        t.Field("perResourcePrice", &ResourceStat::perResourcePrice);
    });
    RegisterType<ResourcesManager>("ResourcesManager", [](TypeBuilder<ResourcesManager>& t) {
        // Starting balance for a new game, used as the default when no money has been saved.
        t.Field("moneyCount", &ResourcesManager::moneyCount);
        // Row order is meaningful, because a row's position is the index passed to
        // UpdateResourceCount and on to the HUD. Saved counts follow the name instead, so
        // reordering rows changes what an index means but not which count is loaded.
        t.Field("resourcesList", &ResourcesManager::resourcesList);
        // The argument is an amount to add, not a new total. UpdateResourceCount, which also needs
        // an index, is not registered.
        t.Method("UpdateMoneyCount", &ResourcesManager::UpdateMoneyCount);
        t.Method("SetUpResourcesSave", &ResourcesManager::SetUpResourcesSave);
        // These three take no argument and go through UpdateMoneyCount, so they refresh the HUD
        // and save like any other change.
        t.Method("UpdateMoneyBy_100", &ResourcesManager::UpdateMoneyBy_100);
        t.Method("UpdateMoneyBy_1000", &ResourcesManager::UpdateMoneyBy_1000);
        t.Method("UpdateMoneyBy_10000", &ResourcesManager::UpdateMoneyBy_10000);
    });
    RegisterType<MovementManager>("MovementManager", [](TypeBuilder<MovementManager>& t) {
        // Zero is within the limit, so a player who cannot move is valid data; only negative
        // speeds fall outside it.
        t.Field("playerMoveSpeed", &MovementManager::playerMoveSpeed).AtLeast(0);
        t.Field("playerRotationSpeed", &MovementManager::playerRotationSpeed);
    });
    RegisterType<ConstructionManager>("ConstructionManager", [](TypeBuilder<ConstructionManager>& t) {
        t.Field("moneyCountPerTransfer", &ConstructionManager::moneyCountPerTransfer);
        t.Field("moneyTransferJumpPower", &ConstructionManager::moneyTransferJumpPower);
        // The lowest accepted count is 1, so a scene value of 0 falls outside the limit.
        t.Field("moneyTransferJumpCount", &ConstructionManager::moneyTransferJumpCount).AtLeast(1);
        t.Field("moneyTransferTime", &ConstructionManager::moneyTransferTime);
        t.Field("duplicationOfMoneyTransferInSeconds",
                &ConstructionManager::duplicationOfMoneyTransferInSeconds);
        t.Field("sendMoneyEverySeconds", &ConstructionManager::sendMoneyEverySeconds);
        t.Field("cameraShakeAmplitude", &ConstructionManager::cameraShakeAmplitude);
        t.Field("maxDistanceToKickPlayer", &ConstructionManager::maxDistanceToKickPlayer);
    });
    RegisterType<ExchangeBuildingManager>(
        "ExchangeBuildingManager", [](TypeBuilder<ExchangeBuildingManager>& t) {
            using E = ExchangeBuildingManager;
            t.Field("boxCountPerExchange", &E::boxCountPerExchange);
            t.Field("duplicationOfMaterialTransferInSeconds", &E::duplicationOfMaterialTransferInSeconds);
            t.Field("delayPerExchange", &E::delayPerExchange);
            t.Field("delayPerMoneyStack", &E::delayPerMoneyStack);
            t.Field("resourceJumpPower", &E::resourceJumpPower);
            t.Field("resourceJumpCount", &E::resourceJumpCount);
            t.Field("resourceJumpTime", &E::resourceJumpTime);
            t.Field("randomRotationOnJump", &E::randomRotationOnJump);
            t.Field("exchange_minRot", &E::exchange_minRot);
            t.Field("exchange_maxRot", &E::exchange_maxRot);
            t.Field("moneyJumpPower", &E::moneyJumpPower);
            t.Field("moneyJumpCount", &E::moneyJumpCount);
            t.Field("moneyJumpTime", &E::moneyJumpTime);
            t.Field("moneyBoxCountPerGet", &E::moneyBoxCountPerGet);
            t.Field("delayPerMoneyGet", &E::delayPerMoneyGet);
        });
    // Registered ahead of GameManager, whose upgradeStats field uses these rows.
    RegisterType<UpgradeStats>("UpgradeStats", [](TypeBuilder<UpgradeStats>& t) {
        t.Field("afterBuyUpgradeEvent", &UpgradeStats::afterBuyUpgradeEvent);
        t.Field("upgradeIconTemplate", &UpgradeStats::upgradeIconTemplate);
        // Part of a save key too: SaveKeys::UpgradeIndex appends "upgradeIndex" to it, so a row
        // named "speed" keeps its level under "speedupgradeIndex". Renaming a row therefore cuts
        // it off from its saved level.
        t.Field("name", &UpgradeStats::name);
        // The lower bound is -1 rather than 0, which leaves one level below the first price index.
        t.Field("upgradeIndex", &UpgradeStats::upgradeIndex).AtLeast(-1);
        t.Field("prices", &UpgradeStats::prices);
        // Together with the lower bound this keeps the level in -1..size-1: three prices allow -1
        // to 2, and an empty list allows only -1. The cast to int is needed, because comparing -1
        // with the unsigned size() would turn it into a huge number and fail the check.
        t.Check("upgradeIndex", "< the number of prices",
                [](const UpgradeStats& u) { return u.upgradeIndex < static_cast<int>(u.prices.size()); });
        t.Field("values", &UpgradeStats::values);
    });
    RegisterType<GameManager>("GameManager", [](TypeBuilder<GameManager>& t) {
        t.Field("modifiyTargetFrameRate", &GameManager::modifiyTargetFrameRate);
        // A strict bound: 0 itself is refused, unlike cleanerCount below, where 0 is accepted.
        t.Field("targetFrameRate", &GameManager::targetFrameRate).Above(0);
        t.Field("editMode", &GameManager::editMode);
        t.Field("resourcesManager", &GameManager::resourcesManager);
        t.Field("movementManager", &GameManager::movementManager);
        t.Field("constructionManager", &GameManager::constructionManager);
        t.Field("exchangeBuildingManager", &GameManager::exchangeBuildingManager);
        t.Field("hapticManager", &GameManager::hapticManager);
        t.Field("audioManager", &GameManager::audioManager);
        t.Field("VFX_Manager", &GameManager::VFX_Manager);
        t.Field("cleanerCount", &GameManager::cleanerCount).AtLeast(0);
        t.Field("upgradeStats", &GameManager::upgradeStats);
        t.Method("LoadUpgradesValues", &GameManager::LoadUpgradesValues);
        t.Method("Upgrade_0", &GameManager::Upgrade_0);
        t.Method("Upgrade_1", &GameManager::Upgrade_1);
        t.Method("Upgrade_2", &GameManager::Upgrade_2);
    });
    RegisterType<GameController>("GameController", [](TypeBuilder<GameController>& t) {
        t.Field("moneyBoxTemplate", &GameController::moneyBoxTemplate);
        t.Field("wobbleStackersCollector", &GameController::wobbleStackersCollector);
        t.Field("itemPickupParticle", &GameController::itemPickupParticle);
        t.Field("roomCount", &GameController::roomCount);
        // The spelling inside the quotes is the registered name. Correcting it here alone would
        // stop it matching scene data that uses the present spelling.
        t.Field("classrom1", &GameController::classrom1);
        t.Field("classrom2", &GameController::classrom2);
        t.Field("hallway2", &GameController::hallway2);
        t.Field("tualet1", &GameController::tualet1);
        t.Field("lastRoomOpened", &GameController::lastRoomOpened);
        t.Field("cleanerWomen", &GameController::cleanerWomen);
        t.Field("cleanerWomenDalodebisDro", &GameController::cleanerWomenDalodebisDro).AtLeast(0);
        t.Method("SetUpGame", &GameController::SetUpGame);
    });
    RegisterType<MaterialHudBox>("MaterialHudBox", [](TypeBuilder<MaterialHudBox>& t) {
        t.Field("countTxt", &MaterialHudBox::countTxt);
    });
    RegisterType<InGamePanel>("InGamePanel", [](TypeBuilder<InGamePanel>& t) {
        t.Field("joystick", &InGamePanel::joystick);
        t.Field("money_MaterialHudBox", &InGamePanel::money_MaterialHudBox);
        t.Field("resource_MaterialHudBoxList", &InGamePanel::resource_MaterialHudBoxList);
        // Only the money text is registered as a method; ResourcesManager calls
        // UpdateResourceCountTxt directly from C++.
        t.Method("UpdateMoneyCountTxt", &InGamePanel::UpdateMoneyCountTxt);
    });
    RegisterType<UIController>("UIController", [](TypeBuilder<UIController>& t) {
        // ResourcesManager reaches the HUD through this reference; while it is empty, amounts
        // still change but no text is updated.
        t.Field("inGamePanel", &UIController::inGamePanel);
    });
    // No builder is passed: the switch and the load and save functions are static, so the class
    // declares no per-instance field to fill.
    RegisterType<SaveSystemManager>("SaveSystemManager");
}
