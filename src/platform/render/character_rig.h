// The primitive character: a capsule body, a sphere head with hair and eyes, box arms and two-part box
// legs, posed procedurally from an animator's pose (walk swing, sit, carry, sweep, wave, jump).
// Cost: per character a handful of sines and 15 instances; no allocation once the list has grown.
#pragma once

#include <cstdint>

#include "platform/anim/pose.h"
#include "platform/math.h"
#include "platform/render/render_list.h"

/// Joint angles and body offsets of one pose. Angles [rad]; forward swings are positive.
struct CharacterAngles {
    float hip[2] = {0, 0};       ///< thigh forward from hanging, left and right
    float knee[2] = {0, 0};      ///< shin back from the thigh line
    float shoulder[2] = {0, 0};  ///< arm forward from hanging
    float armOut[2] = {0, 0};    ///< arm out to the side
    float lift = 0;              ///< body moved up (down when negative) [m]
    float lean = 0;              ///< body tipped forward
    float twist = 0;             ///< body turned about the up axis
};

/// Colours of one character.
struct CharacterColors {
    RgbaF shirt{0.36f, 0.62f, 0.9f, 1};
    RgbaF trousers{0.25f, 0.3f, 0.45f, 1};
    RgbaF skin{0.98f, 0.8f, 0.66f, 1};
    RgbaF hair{0.3f, 0.2f, 0.14f, 1};
};

/// Colours picked from small palettes by `seed` (the same seed, the same colours).
CharacterColors ColorsForSeed(uint32_t seed);

/// The angles of `kind` at clip `phase` [0..1].
CharacterAngles PoseAngles(PoseKind kind, float phase);
/// The pose as drawn: the current pose blended with the previous one by the crossfade weight.
CharacterAngles PoseAngles(const Pose& pose);

constexpr float kCharacterHeight = 1.6f;  ///< the figure's height before scale [m]

/// Appends the character's parts, placed by `world` (its feet at the origin, facing +z,
/// kCharacterHeight tall before scale).
void AppendCharacter(const Mat4& world, const CharacterAngles& angles, const CharacterColors& look,
                     RenderList& out);
