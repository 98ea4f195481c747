// ToiletDoor: a stall door on its hinge. Swings open and shut again while its animator plays
// "ToiletOpen" (the stall plays it when a student walks up), and stays shut otherwise.
// Cost: per frame one state-name comparison and one rotation.
#pragma once

#include "platform/scene/game_object.h"

class Animator;

class ToiletDoor : public Component {
public:
    Ref<Animator> animator;  ///< The door's animator; its own when not set.
    float openAngle = 100;   ///< How far the door swings, about the hinge's up axis. [deg]

protected:
    void LateTick() override;
};
