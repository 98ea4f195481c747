// Bookshelf: hands out one item at a time to the player who stands at it: books for one classroom,
// or toilet-paper rolls for the toilets.
// Cost: a book shelf runs three routines that test a few counts each frame.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

class RoomController;
class SphereCollider;
class Stacker;

class Bookshelf : public Component {
public:
    Bookshelf() { isBookShelf = true; }

    bool isBookShelf;                     ///< true: books for `ownerRoom`; false: toilet paper.
    Ref<RoomController> ownerRoom;        ///< The classroom the books are for.
    Template bookTemplate;                ///< The item handed out.
    Ref<Transform> bookSpawnPoint;        ///< Where an item is made.
    float jumpPower = 2;                  ///< Height of the item's jump to the player. [m]
    float jumpTime = 0.4f;                ///< Length of that jump. [s] [Limit: > 0]
    Ref<SphereCollider> triggerCollider;  ///< The volume the player stands in.
    Ref<GameObject> trigger;              ///< The shelf's interaction point.

    /// Hands out one item; bound to the shelf point's completion.
    void SpawnBook();
    /// Takes back every toilet-paper roll the player carries.
    void CheckIfPlayerHasToiletPaperInHand();

protected:
    void FirstTick() override;

private:
    Routine WatchFullHands();
    Routine WatchRoom();
    Routine WatchAllDesks();
    Routine TriggerChamrtavGamomrtavi();
    void HideTrigger();
    int Carried(bool books) const;
};

/// Items in a player stack (its collector's children).
int StackCount(const Stacker* stack);
