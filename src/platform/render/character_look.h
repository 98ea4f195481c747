// CharacterLook: draws its object as the primitive character (capsule body, sphere head, box limbs) in
// these colours. An Animator on the same object poses it (walk, sit, carry, sweep, ...); without one it
// stands idle. Shapes on the object and its children are drawn as well (a carried stack, a broom).
// Cost: plain data; nothing runs per frame (the renderer reads it).
#pragma once

#include "platform/math.h"
#include "platform/scene/component.h"

class CharacterLook : public Component {
public:
    RgbaF shirt{0.36f, 0.62f, 0.9f, 1};     ///< body and arms [0..1] per channel
    RgbaF trousers{0.25f, 0.3f, 0.45f, 1};  ///< legs
    RgbaF skin{0.98f, 0.8f, 0.66f, 1};      ///< head and hands
    RgbaF hair{0.3f, 0.2f, 0.14f, 1};
    float height = 1.6f;        ///< Feet to the top of the head, before the object's scale. [m] [Limit: > 0]
    bool randomColors = false;  ///< Pick the colours from small palettes per object (stable for its life).
};

/// Registers CharacterLook for scene files.
void RegisterRenderTypes();
