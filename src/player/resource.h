// Resource: a pick-up item that joins a stack once and adds its count to a resource when it has landed.
// Cost: nothing per frame; one short routine per pick-up.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

class Stacker;

class Resource : public Component {
public:
    int resourceCount = 0;  ///< Added to the resource when the item lands.
    int resourceIndex = 0;  ///< Index into ResourcesManager.resourcesList. [Limit: 0..list size - 1]
    int resourceId = 0;     ///< Kept for scene data; nothing reads it.
    Ref<GameObject> trail;  ///< Trail effect shown by the Parts that throw items.

    /// Puts the item on top of `stacker` (laid out at once), pulses the player, and counts the
    /// resource once no tween runs on the item any more. A second call does nothing.
    void GotToStacker(Stacker* stacker);
    bool pickedUpAlready() const { return pickedUp; }

private:
    Routine CountWhenLanded();
    bool pickedUp = false;
};
