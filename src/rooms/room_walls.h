// Walls that lower while the player is inside a room: each wall's height scale tweens down and the
// decorative object paired with it hides; raising brings both back. Used by RoomController and
// KedlebisChamwevi.
// Cost: one scale tween per wall per call, no allocation; nothing per frame.
#pragma once

#include <vector>

#include "platform/scene/game_object.h"

namespace rooms {

/// One room's walls and the objects hidden with them: `hidden` is empty or pairs entry i with wall i.
struct WallSet {
    const std::vector<Ref<Transform>>& walls;
    const std::vector<Ref<GameObject>>& hidden;
    float seconds;  ///< Length of one lowering or raising. [s]
};

/// Tweens every wall's vertical scale to `height` (in-expo) and hides its paired object.
void LowerWalls(const WallSet& set, float height);
/// Tweens every wall's vertical scale back to 1 and shows its paired object.
void RaiseWalls(const WallSet& set);

}  // namespace rooms

// A wall lowers about its own origin, so the listed transform is the wall's panel (its shape), standing on
// the floor with the shape centred half its height up; the collider stays on the panel's parent at full
// height, so a lowered wall still stops the player and the navigation mesh is unchanged.
// Tweens already running on a wall are left to run; the one started last writes last each frame.
// A `hidden` list shorter than the walls pairs only its own entries (the rest of the walls hide nothing).
