/*
 * Lowering and raising share one loop with different targets: each wall gets its own height tween,
 * while the object paired with it by index is switched at once, without waiting for the tween.
 */
#include "rooms/room_walls.h"

#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"

namespace rooms {
namespace {

void MoveWalls(const WallSet& set, float height, bool shown) {
    const size_t count = set.walls.size();
    for (size_t i = 0; i < count; ++i) {
        if (Transform* wall = set.walls[i].Get()) {
            const Vec3 scale = wall->localScale();
            Tweens(wall->gameObject().world())
                .Scale(*wall, Vec3(scale.x, height, scale.z), set.seconds)
                .SetEase(Ease::InExpo);
        }
        // Kept outside the wall test, so an entry whose wall is gone still switches its paired
        // object.
        if (i < set.hidden.size())
            if (GameObject* decoration = set.hidden[i].Get()) decoration->SetActive(shown);
    }
}

}  // namespace

void LowerWalls(const WallSet& set, float height) { MoveWalls(set, height, false); }

void RaiseWalls(const WallSet& set) { MoveWalls(set, 1, true); }

}  // namespace rooms
