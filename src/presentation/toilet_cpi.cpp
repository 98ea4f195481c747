/*
 * Turns key presses into one-way switches while inUse is set: each key only turns something on,
 * turns it off or raises a priority, and empty references are skipped.
 */
#include "presentation/toilet_cpi.h"

#include "platform/camera/virtual_camera.h"
#include "platform/input/input.h"

namespace {
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void ToiletCPI::Tick() {
    if (!inUse) return;
    const Input& input = world().GetOrCreate<Input>();
    if (input.WasPressed(Key::Digit1)) SetActive(particle1, true);
    if (input.WasPressed(Key::Digit2)) SetActive(particle2, true);
    if (input.WasPressed(Key::Digit3)) SetActive(allParticles, false);
    if (input.WasPressed(Key::Digit4))
        if (VirtualCamera* cam = vCma.Get()) cam->SetPriority(100000);
}
