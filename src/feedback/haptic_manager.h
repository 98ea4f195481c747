// HapticManager: the named vibration table, sent to the device through the haptics service.
// Cost: a request is a linear name lookup over the table (~10 entries) and one vibration call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ref.h"

class Component;

/// One named vibration.
struct Haptic {
    std::string name;  ///< Compared exactly.
    int power = 0;     ///< Vibration length. [ms]
};

/// Plain data owned by GameManager (its `hapticManager`).
struct HapticManager {
    bool hapticsEnabled = true;   ///< Vibration on or off; not saved.
    std::vector<Haptic> haptics;  ///< Searched in order; the first match wins.

    /// Whose world vibrates (the game manager sets itself).
    void SetOwner(Component& owner) { owner_ = Ref<Component>(&owner); }

    /// Vibrates for the entry's power; a missing name logs "Haptic <name> not found!". Nothing at all
    /// while vibration is off.
    void PlayHaptic(std::string_view hapticName);
    /// Flips `hapticsEnabled`.
    void DisableVibration() { hapticsEnabled = !hapticsEnabled; }

private:
    Ref<Component> owner_;
};
