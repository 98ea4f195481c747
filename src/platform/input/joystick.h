// Joystick: the scene's handle on the on-screen joystick. Its fields set the joystick's place and size
// when it is enabled; Horizontal/Vertical read the input service (keyboard included).
// Cost: a service lookup per read (a short linear search); nothing allocates.
#pragma once

#include "platform/math.h"
#include "platform/scene/component.h"

class Joystick : public Component {
public:
    Vec2 center{0.5f, 0.82f};  ///< Fraction of the screen, y from the top. [0..1] each
    float radius = 0.09f;      ///< Knob travel, in screen heights. [Limit: > 0]
    float deadZone = 0.15f;    ///< Fraction of the radius that reads as 0. [0..1]
    float touchScale = 2.0f;   ///< Radius of the touch area, in joystick radii. [Limit: >= 1]

    /// [-1..1] right +
    float Horizontal() const;
    /// [-1..1] up the screen (forward) +
    float Vertical() const;
    /// A finger or the mouse holds the on-screen joystick.
    bool IsHeld() const;
    /// Pushes the fields to the input service (done on enable; call again after changing them).
    void Apply();

protected:
    void OnEnable() override { Apply(); }
};

/// Registers Joystick with the reflection registry.
void RegisterInputTypes();
