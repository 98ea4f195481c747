#include "rooms/toilet_door.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/animator.h"

void ToiletDoor::LateTick() {
    Animator* a = animator.Get();
    if (!a) a = GetComponent<Animator>();
    if (!a) return;
    float open = 0;  // 0 shut .. 1 wide open: out and back once over the clip
    if (a->currentState() == "ToiletOpen")
        open = std::sin(std::numbers::pi_v<float> * std::clamp(a->normalizedTime(), 0.0f, 1.0f));
    transform().SetLocalEulerAngles(Vec3(0, openAngle * open, 0));
}
