/*
 * Passes the component's reads and settings on to the world's Input service and describes its
 * fields to the type registry.
 */
#include "platform/input/joystick.h"

#include "platform/input/input.h"
#include "platform/serial/registry.h"

float Joystick::Horizontal() const { return world().GetOrCreate<Input>().axes().x; }
float Joystick::Vertical() const { return world().GetOrCreate<Input>().axes().y; }
bool Joystick::IsHeld() const { return world().GetOrCreate<Input>().joystickView().active; }

void Joystick::Apply() {
    // Filled by position, so the order must match JoystickSettings; the last three are all floats,
    // and a swap would compile unnoticed.
    world().GetOrCreate<Input>().SetJoystickSettings({center, radius, deadZone, touchScale});
}

void RegisterInputTypes() {
    RegisterType<Joystick>("Joystick", [](TypeBuilder<Joystick>& t) {
        t.Field("center", &Joystick::center);
        t.Field("radius", &Joystick::radius).Above(0);
        t.Field("deadZone", &Joystick::deadZone);
        t.Field("touchScale", &Joystick::touchScale).AtLeast(1);
        t.Method("Apply", &Joystick::Apply);
    });
}
