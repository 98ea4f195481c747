// HallwayController: a hallway's one-time opening (its animation and saved flag).
#pragma once

#include "platform/scene/game_object.h"

class Animator;

class HallwayController : public Component {
public:
    bool isUnlocked = false;     ///< Saved under the hallway object's name.
    Ref<Animator> roomAnimator;  ///< Trigger "Unlock" on the first opening.

protected:
    void FirstTick() override;
};

/// Opens a navigation area whenever its object becomes active: a room built in an earlier run opens
/// its area again when its build site restores it at start.
class NavAreaOpener : public Component {
public:
    Ref<GameObject> area;  ///< An object with NavArea components (all of them open).

protected:
    void OnEnable() override;
};
