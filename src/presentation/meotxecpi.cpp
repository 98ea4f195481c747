/*
 * Plays staged shots on key presses by raising camera priorities and starting tweens for the bus
 * and a newly made student. No state is kept between presses, so pressing 3 again lets off another
 * student. The moves last a fixed time at an even pace, so the speed follows from the distance: 25
 * m of bus travel in 2.5 s is 10 m/s.
 */
#include "presentation/meotxecpi.h"

#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/input/input.h"
#include "platform/tween/tween_manager.h"

namespace {
constexpr float kBounce = 1.1f;
constexpr float kBounceSeconds = 0.1f;  // each way
constexpr float kStudentWalkSeconds = 5;
constexpr float kBusDriveSeconds = 2.5f;

void Raise(const Ref<VirtualCamera>& cam, int priority) {
    if (VirtualCamera* c = cam.Get()) c->SetPriority(priority);
}
}  // namespace

void meotxecpi::Tick() {
    const Input& input = world().GetOrCreate<Input>();
    if (input.WasPressed(Key::Digit1)) Raise(cam1, 100);
    if (input.WasPressed(Key::Digit2)) Raise(cam2, 101);
    if (input.WasPressed(Key::Digit3)) LetStudentOff();
    if (input.WasPressed(Key::Digit4))
        if (Transform* b = bus.Get(); b && finishPointBus)
            Tweens(world()).Move(*b, finishPointBus->position(), kBusDriveSeconds).SetEase(Ease::Linear);
}

void meotxecpi::LetStudentOff() {
    TweenManager& tweens = Tweens(world());
    GameObject* student =
        studentTemplate ? world().Instantiate(studentTemplate, studentSpawnPoint.Get()) : nullptr;
    if (Transform* b = bus.Get()) {
        // Held as a Ref, as the bus may be gone when the first half ends. The scale goes to 1.1
        // and then to 1, 0.2 s in all.
        const Ref<Transform> bouncing(b);
        TweenManager* manager = &tweens;
        tweens.Scale(*b, Vec3(kBounce), kBounceSeconds).SetEase(Ease::Linear).OnComplete([manager, bouncing] {
            if (Transform* t = bouncing.Get()) manager->Scale(*t, Vec3(1), kBounceSeconds);
        });
    }
    if (ParticleEffect* puff = studentSpawnParticle.Get()) puff->Play();
    if (student && finishPointStudent)
        tweens.Move(student->transform(), finishPointStudent->position(), kStudentWalkSeconds)
            .SetEase(Ease::Linear);
}
