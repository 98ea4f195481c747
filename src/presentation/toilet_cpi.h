// ToiletCPI: a capture rig at a toilet, for promotional footage: while `inUse`, keys 1 and 2 switch on
// two effects, 3 switches every effect off and 4 cuts to its camera.
// Cost: a few key tests per frame while in use.
#pragma once

#include "platform/scene/game_object.h"

class VirtualCamera;

class ToiletCPI : public Component {
public:
    bool inUse = false;  ///< Off: every key is ignored.
    Ref<GameObject> allParticles;
    Ref<GameObject> particle1;
    Ref<GameObject> particle2;
    Ref<VirtualCamera> vCma;  ///< Key 4: priority 100000.

protected:
    void Tick() override;
};
