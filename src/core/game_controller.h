// GameController: scene references several parts share, the room count and the cleaners; its first
// tick loads the saved game onto the HUD and shows the build sites the tutorial has passed.
// Cost: a few save reads on the first tick; nothing per frame.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

class Construction;
class GameManager;

class GameController : public Component {
public:
    /// The scene's GameController, or null; set in OnCreate, cleared in OnDestroy.
    static inline GameController* instance = nullptr;

    Template moneyBoxTemplate;               ///< One money item.
    Ref<Transform> wobbleStackersCollector;  ///< Common parent of every stack's item holder.
    Template itemPickupParticle;             ///< Effect copied where an item arrives.
    int roomCount = 0;                       ///< Rooms opened so far; saved as "roomCount".
    Ref<GameObject> classrom1;               ///< First classroom's build site; shown from tutorial step 1.
    Ref<GameObject> classrom2;               ///< Second classroom; gates the second cleaner purchase.
    Ref<GameObject> hallway2;                ///< Second hallway; gates the third cleaner purchase.
    Ref<GameObject> tualet1;                 ///< First toilet's build site; shown from tutorial step 9.
    Ref<GameObject> lastRoomOpened;          ///< The room that opened last.
    std::vector<Ref<GameObject>>
        cleanerWomen;  ///< Cleaners in hiring order; the first cleanerCount are active.
    float cleanerWomenDalodebisDro =
        0;  ///< Cleaners' waiting time; saved as "DalodebisDro". [s] [Limit: >= 0]

    /// The fastest saved player speed used while the scene has no speed upgrade row. [m/s]
    static constexpr float kMaxSavedPlayerSpeed = 20.0f;

    /// Loads money and resources onto the HUD.
    void SetUpGame();

    /// Money transfer into a build site (building code defines these). One site receives at a time.
    void StartBuildingConstruction(Construction* construction, Transform* moneySpawnPoint);
    void StopBuildingConstruction();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void FirstTick() override;

private:
    /// Saved speed and waiting time, kept within what the upgrade rows can reach (see the end).
    void LoadWaitingTime(const GameManager* gm);
    void LoadPlayerSpeed(GameManager& gm);
    Routine MoneyRamp();
    Routine MoneyTransfer(Ref<Construction> construction, Ref<Transform> moneySpawnPoint);

    RoutineHandle transferRoutineHandle;
    int perReceiveMoneyCount = 0;
};

// Saved speed and waiting time: the saved value replaces the scene's, but only within the range
// the game can reach from the scene's value: the player's speed from it up to it plus every value
// of the speed row (row 0), the waiting time from it down to it minus every value of the cleaner
// speed row (row 2), never below 0. Without the row: speed from the scene's value up to
// kMaxSavedPlayerSpeed, waiting time from 0 up to the scene's value. Outside, the nearest end is
// used with one warning (a hand-edited or damaged save: 1e308 would give NaN positions).
