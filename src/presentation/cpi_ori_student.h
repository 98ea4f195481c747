// CPIOriStudent: a capture rig for promotional footage: while `inUse`, one student cries (Q), walks to
// the player (2), walks to its desk, taking it when it is free (3), and sits down to listen (4); key 1
// cuts to its first camera. It sits on the student it plays.
// Cost: a few key tests per frame while in use.
#pragma once

#include "platform/scene/game_object.h"

class Animator;
class MagidaController;
class NavAgent;
class RoomController;
class VirtualCamera;

class CPIOriStudent : public Component {
public:
    bool inUse = false;                    ///< Off: every key is ignored.
    Ref<GameObject> particle;              ///< Tears, shown on Q.
    Ref<Animator> animator;                ///< The student's.
    Ref<NavAgent> agent;                   ///< The student's.
    Ref<RoomController> archeuliRoom;      ///< The chosen room.
    Ref<MagidaController> archeuliMagida;  ///< The chosen desk.
    Ref<VirtualCamera> vCam;               ///< Key 1: priority 10000.
    Ref<VirtualCamera> vCam2;              ///< Key Q: priority 11.
    Ref<GameObject> canvas;                ///< Hidden while the student cries.

protected:
    void Tick() override;

private:
    void Cry();
    void WalkToPlayer();
    void WalkToDesk();
    void SitDown();
};
