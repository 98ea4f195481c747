// Two small components that the sample scene (assets/scenes/sample.json) uses to show routines and
// tweens at work. They are no part of the engine: a program that runs the sample scene registers them.
// Cost: one rotation per spinner per frame; one punch tween per pulse.
#pragma once

#include "platform/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

/// Turns its object about the world up axis.
class Spinner : public Component {
public:
    float degreesPerSecond = 90;  ///< [deg/s]

protected:
    void Tick() override;
};

/// Every `period` seconds, punches its object's scale; counts its pulses.
class Pulser : public Component {
public:
    float period = 1;              ///< Time between pulses. [s] [Limit: > 0]
    Vec3 punch{0.2f, 0.2f, 0.2f};  ///< Added to the scale at the height of a pulse.
    int pulses = 0;                ///< Pulses so far (shown in dumps).

protected:
    void OnEnable() override;

private:
    Routine Pulse();
};

/// Registers Spinner and Pulser.
void RegisterSampleTypes();
