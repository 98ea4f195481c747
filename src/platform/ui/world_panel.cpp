/*
 * Yields the world point a panel follows, leaving the output untouched when the target is missing
 * or inactive.
 */
#include "platform/ui/world_panel.h"

#include "platform/scene/game_object.h"

bool WorldPanel::WorldPoint(Vec3& out) const {
    Transform* t = target.Get();
    if (!t || !t->gameObject().activeInHierarchy()) return false;
    out = t->position() + worldOffset;
    return true;
}
