#include "player/tutorial_indicator.h"

#include "platform/tween/tween_manager.h"

void Indicator::LateTick() {
    GameObject* arrow = indicatorObj.Get();
    if (!arrow) return;
    Transform* goal = target.Get();
    if (!goal) {
        if (arrow->activeSelf()) arrow->SetActive(false);
        return;
    }

    const Vec3 from = transform().position();
    const Vec3 to = goal->position();
    const Vec3 d = to - from;
    const bool inRange = !haveMaxDistance || glm::length(d) <= maxDistanceToHide;
    // Height is ignored: a marker straight above or below the player counts as reached.
    const float ground = glm::length(Vec2(d.x, d.z));

    if (ground > distanceToHide && inRange) {
        if (!arrow->activeSelf()) {
            arrow->SetActive(true);
            TweenManager& tweens = Tweens(world());
            // A punch still running from a quick hide-and-show would become the new rest scale.
            tweens.Kill(&arrow->transform(), true);
            tweens.PunchScale(arrow->transform(), Vec3(0.2f), 0.5f, 10, 1.0f);
        }
        arrow->transform().LookAt(to);
    } else if (arrow->activeSelf()) {
        arrow->SetActive(false);
    }
}
