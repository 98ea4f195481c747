/*
 * Two small components, a steady turn and a repeating scale punch, with the registration that
 * exposes their fields by name.
 */
#include "platform/app/sample_components.h"

#include <algorithm>

#include "platform/serial/registry.h"
#include "platform/tween/tween_manager.h"

void Spinner::Tick() {
    const float step = degreesPerSecond * time().deltaTime;
    // Multiplying from the left turns about the parent's up axis; 90 degrees per second over 0.1 s
    // adds 9 degrees.
    transform().SetLocalRotation(glm::angleAxis(glm::radians(step), kUp) * transform().localRotation());
}

void Pulser::OnEnable() { StartRoutine(Pulse()); }

Routine Pulser::Pulse() {
    while (true) {
        co_await WaitSeconds(std::max(period, 0.05f));
        // The punch never outlasts the period: 0.2 s for a period of 0.2, 0.3 s for 1.
        world().GetOrCreate<TweenManager>().PunchScale(transform(), punch, std::min(0.3f, period));
        ++pulses;
    }
}

void RegisterSampleTypes() {
    RegisterType<Spinner>(
        "Spinner", [](TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); });
    RegisterType<Pulser>("Pulser", [](TypeBuilder<Pulser>& t) {
        t.Field("period", &Pulser::period).Above(0);
        t.Field("punch", &Pulser::punch);
        t.Field("pulses", &Pulser::pulses);
    });
}
