/*
 * Eases an item towards a point above its target each frame, at a speed SetUpWobblinger derives
 * from the item's place among its siblings.
 */
#include "player/wobblinger.h"

#include <algorithm>

#include "platform/time.h"
#include "player/quat_blend.h"

void Wobblinger::SetUpWobblinger(Transform* _target, float _offset) {
    target = _target;
    offset = _offset;
    const float k = static_cast<float>(transform().siblingIndex());
    // With followSpeed 10, multiplier 0.5 and a minimum of 6, sibling 4 gets 8 and sibling 12 gets
    // 6 instead of 4. The speed then stays, while Tick reads the sibling index afresh for the
    // height.
    fixedFollowSpeed = std::max(minFixedFollowSpeed, followSpeed - multiplier * k);
}

void Wobblinger::Tick() {
    Transform* t = target.Get();
    if (!t) return;
    Transform& self = transform();
    const float dt = time().deltaTime;
    const float k = static_cast<float>(self.siblingIndex());
    const Vec3 goal = t->position() + Vec3(0, k * offset, 0);
    const Vec3 position = self.position();
    self.SetPosition(position + (goal - position) * (dt * fixedFollowSpeed));
    self.SetRotation(BlendRotation(self.rotation(), t->rotation(), dt * rotationSpeed));
}
