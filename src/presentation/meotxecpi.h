// meotxecpi: a capture rig for promotional footage: keys 1 and 2 cut to its two cameras, 3 lets a student
// off the bus (a bounce of the bus, a puff, a 5 s walk), 4 drives the bus off. It has no off switch, so it
// lives only in the capture scene (assets/scenes/capture.json), never in the game.
// Cost: a few key tests per frame; a press starts one or two tweens.
#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

class ParticleEffect;
class VirtualCamera;

class meotxecpi : public Component {
public:
    Template studentTemplate;           ///< The student who walks off the bus.
    Ref<Transform> bus;                 ///< Bounces as a student gets off, drives off on key 4.
    Ref<Transform> finishPointBus;      ///< Where the bus drives to.
    Ref<Transform> finishPointStudent;  ///< Where each new student walks to.
    Ref<Transform> studentSpawnPoint;   ///< Parent of the new students.
    Ref<ParticleEffect> studentSpawnParticle;
    Ref<VirtualCamera> cam1;  ///< Key 1: priority 100.
    Ref<VirtualCamera> cam2;  ///< Key 2: priority 101.

protected:
    void Tick() override;

private:
    void LetStudentOff();
};
