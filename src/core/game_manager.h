// GameManager: the long-lived settings records, the sound, haptic and effect tables, the upgrade
// table and the short money format. One per game scene, reached through `instance`.
// Cost: its first tick loads the upgrade levels and prepares the sound sources; nothing per frame.
#pragma once

#include <string>
#include <vector>

#include "core/resources_manager.h"
#include "core/save_system_manager.h"
#include "feedback/audio_manager.h"
#include "feedback/haptic_manager.h"
#include "feedback/vfx_manager.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/serial/action_list.h"

/// Player movement settings.
struct MovementManager {
    float playerMoveSpeed = 0;      ///< Walking speed; loaded from "playerMoveSpeed". [m/s] [Limit: >= 0]
    float playerRotationSpeed = 0;  ///< Turning rate of the player.
};

/// Money transfer into build sites.
struct ConstructionManager {
    int moneyCountPerTransfer = 0;                  ///< Money per transfer step, and its growth per period.
    float moneyTransferJumpPower = 0;               ///< Arc height of a flying money item. [m]
    int moneyTransferJumpCount = 0;                 ///< Jumps of that arc. [Limit: >= 1]
    float moneyTransferTime = 0;                    ///< Flight time of a money item. [s]
    float duplicationOfMoneyTransferInSeconds = 0;  ///< Period after which the step amount grows. [s]
    float sendMoneyEverySeconds = 0;                ///< Period between transfer steps. [s]
    float cameraShakeAmplitude = 0;                 ///< Camera noise when a site is finished.
    float maxDistanceToKickPlayer = 0;  ///< A finished building pushes the player out within this. [m]
};

/// Transfers of the exchange station and of money pick-up.
struct ExchangeBuildingManager {
    int boxCountPerExchange = 0;  ///< Resources per exchange step, and its growth per period.
    float duplicationOfMaterialTransferInSeconds = 0;  ///< [s]
    float delayPerExchange = 0;                        ///< [s]
    float delayPerMoneyStack = 0;                      ///< [s]
    float resourceJumpPower = 0;                       ///< [m]
    int resourceJumpCount = 0;
    float resourceJumpTime = 0;  ///< [s]
    bool randomRotationOnJump = false;
    float exchange_minRot = 0;  ///< [degrees]
    float exchange_maxRot = 0;  ///< [degrees]
    float moneyJumpPower = 0;   ///< [m]
    int moneyJumpCount = 0;
    float moneyJumpTime = 0;      ///< [s]
    int moneyBoxCountPerGet = 0;  ///< Money items per pick-up step.
    float delayPerMoneyGet = 0;   ///< [s]
};

/// One row of the upgrade table: row 0 player speed, 1 cleaners, 2 cleaner speed.
struct UpgradeStats {
    ActionList afterBuyUpgradeEvent;  ///< What a purchase does (Upgrade_0/1/2 of the game manager).
    Template upgradeIconTemplate;     ///< The row's icon, copied into its button.
    std::string name;                 ///< Shown on the button; stem of the row's save keys.
    int upgradeIndex = -1;    ///< Level: -1 nothing bought, 0 after the first purchase. [Limit: -1..prices-1]
    std::vector<int> prices;  ///< prices[k] raises the level from k-1 to k.
    std::vector<float> values;  ///< values[k] is what that purchase applies.
};

class GameManager : public Component {
public:
    /// The scene's GameManager, or null; set in OnCreate, cleared in OnDestroy.
    static inline GameManager* instance = nullptr;

    bool modifiyTargetFrameRate = false;  ///< Apply targetFrameRate on the first tick.
    int targetFrameRate = 60;             ///< [1/s] [Limit: > 0]
    bool editMode = false;                ///< Nothing reads it.
    ResourcesManager resourcesManager;
    MovementManager movementManager;
    ConstructionManager constructionManager;
    ExchangeBuildingManager exchangeBuildingManager;
    HapticManager hapticManager;
    AudioManager audioManager;
    ::VFX_Manager VFX_Manager;
    int cleanerCount = 0;                    ///< Hired cleaners. [Limit: 0..cleanerWomen]
    std::vector<UpgradeStats> upgradeStats;  ///< Row 0 player speed, 1 cleaners, 2 cleaner speed.

    /// Loads every row's level and the cleaner count, and activates the hired cleaners.
    void LoadUpgradesValues();
    /// Purchases: apply the row's next value, raise its level, report and save.
    void Upgrade_0();
    void Upgrade_1();
    void Upgrade_2();

    /// The short money text: 950 -> "0.9k", 12345 -> "12.3k" (always a point as decimal mark).
    static std::string PriceShow(int Price);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void FirstTick() override;

private:
    /// Saves row `upgradeTypeIndex`'s level under name + "upgradeIndex", then `value` under its name.
    template <class T>
    void SaveUpgrade(int upgradeTypeIndex, T value) {
        const UpgradeStats& row = upgradeStats[static_cast<size_t>(upgradeTypeIndex)];
        SaveSystemManager::SaveField(SaveKeys::UpgradeIndex(row.name), row.upgradeIndex);
        SaveSystemManager::SaveField(row.name, value);
    }
    /// Keeps every row's level inside its price list (a bad save or scene value is clamped with a warning).
    void CheckUpgradeLevels();
    /// Activates the first cleanerCount cleaners (cleanerCount is clamped to the list first).
    void ActivateCleaners();
    /// The row's value for the purchase after level L, or null with a warning when the row lacks it.
    const float* NextValue(int row) const;
};
