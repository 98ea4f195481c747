/*
 * Turns key presses into the steps of a staged scene, acting on the student's animator, agent and
 * desk. The steps keep no record of which came before, so whoever presses the keys sets the order.
 * The animator's Walking flag links them: both walks raise it and SitDown clears it. References
 * are resolved at each press, and unset ones are passed over.
 */
#include "presentation/cpi_ori_student.h"

#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/input/input.h"
#include "platform/nav/nav_agent.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "students/room_manager.h"

namespace {
constexpr float kTurnSeconds = 0.1f;
}  // namespace

void CPIOriStudent::Tick() {
    if (!inUse) return;
    const Input& input = world().GetOrCreate<Input>();
    if (input.WasPressed(Key::Digit1))
        if (VirtualCamera* cam = vCam.Get()) cam->SetPriority(10000);
    if (input.WasPressed(Key::Q)) Cry();
    if (input.WasPressed(Key::Digit2)) WalkToPlayer();
    if (input.WasPressed(Key::Digit3)) WalkToDesk();
    if (input.WasPressed(Key::Digit4)) SitDown();
}

void CPIOriStudent::Cry() {
    if (GameObject* tears = particle.Get()) tears->SetActive(true);
    if (VirtualCamera* cam = vCam2.Get()) cam->SetPriority(11);
    if (GameObject* ui = canvas.Get()) ui->SetActive(false);
    if (Animator* a = animator.Get()) a->Play("Crying");
}

void CPIOriStudent::WalkToPlayer() {
    // Play switches the state directly, which takes the student out of Crying before Walking is
    // raised.
    if (Animator* a = animator.Get()) a->Play("Idle");
    // The destination is the player's position at the key press; later movement of the player is
    // not followed.
    if (NavAgent* walker = agent.Get())
        if (const PlayerController* player = PlayerController::instance)
            walker->SetDestination(player->transform().position());
    if (Animator* a = animator.Get()) a->SetBool("Walking", true);
}

void CPIOriStudent::WalkToDesk() {
    if (Animator* a = animator.Get()) a->SetBool("Walking", true);
    MagidaController* desk = archeuliMagida.Get();
    if (!desk) return;
    // The desk is counted once: a second press finds isTaken set and only walks. The room's index
    // stops at the registry's maximum, so with a maximum of 4 it goes from 3 to 4 and then stays.
    if (!desk->isTaken) {
        desk->isTaken = true;
        const RoomManager* registry = RoomManager::instance;
        if (RoomController* room = archeuliRoom.Get();
            room && registry && room->magidaIndex < registry->maximumRamdeniStudentSheidzlebaShignit)
            ++room->magidaIndex;
    }
    if (NavAgent* walker = agent.Get())
        if (const Transform* chair = desk->skami.Get()) walker->SetDestination(chair->position());
}

void CPIOriStudent::SitDown() {
    if (MagidaController* desk = archeuliMagida.Get())
        if (ParticleEffect* listening = desk->listeningParticle.Get()) listening->Play();
    if (Animator* a = animator.Get()) {
        a->SetBool("Walking", false);
        a->SetBool("Sitting", true);
    }
    // The rig sits on the student it plays.
    Tweens(world()).LocalRotate(transform(), Vec3(0, -180, 0), kTurnSeconds);
}
