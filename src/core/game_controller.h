// GameController: scene references several parts share, the room count and the cleaners; its first
// tick loads the saved game onto the HUD and shows the build sites the tutorial has passed.
// Cost: a few save reads on the first tick; nothing per frame.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

class Construction;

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
    Routine MoneyRamp();
    Routine MoneyTransfer(Ref<Construction> construction, Ref<Transform> moneySpawnPoint);

    RoutineHandle transferRoutineHandle;
    int perReceiveMoneyCount = 0;
};
