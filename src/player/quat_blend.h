// Normalised linear blend of rotations, the short way round (turning and swaying use it).
// Cost: a handful of multiplies; nothing allocates.
#pragma once

#include "platform/math.h"

/// `from` blended towards `to` by `t` (not clamped), then normalised. Flips `to` when the two lie more
/// than half a turn apart, so the blend never takes the long way.
inline Quat BlendRotation(Quat from, Quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    const Quat q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                 from.z + (to.z - from.z) * t);
    const float len = glm::length(q);
    return len > 1e-12f ? q / len : from;
}
