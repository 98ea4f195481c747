// FulisDamyreli: a room's money dropper, a trigger volume with a pile beside it. While the room holds it
// open (`canDrop`), every student walking in drops `price` money items onto the pile; standing at the
// pile's point collects it. A dropper marked `tutorialMoney` is the tutorial's first pile.
// Cost: nothing per frame; a drop is one routine making one item every 0.05 s.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class RoomController;
class Stacker;

class FulisDamyreli : public Component {
public:
    FulisDamyreli() { moneyGetRoutineFinished = true; }

    Ref<RoomController> ownerRoom;  ///< The room; kept for scene data, the dropper does not read it.
    int price = 0;                  ///< Money items per student passing. [Limit: >= 0; less drops nothing]
    Ref<Stacker> fuliStacker;       ///< The pile.
    bool canDrop = false;           ///< Open: students passing now drop money. Rooms switch it.
    bool tutorialMoney = false;     ///< The tutorial's first pile: gone once the game is past that step.

    /// Moves the pile to the player item by item; bound to the pile's point. Ignored while one runs.
    void StartMoneyPickUp();

    void OnTriggerEnter(Collider& other) override;

protected:
    void FirstTick() override;

private:
    void SpawnMoney();
    Routine Drop();

    bool moneyGetRoutineFinished;  // no pick-up runs on this pile
};
