/*
 * Turns a vibration name into a call on the Haptics service of the owner's world. The switch is
 * tested before the lookup, so an unknown name logs nothing while vibration is off.
 */
#include "feedback/haptic_manager.h"

#include <string>

#include "platform/haptics/haptics.h"
#include "platform/log.h"
#include "platform/scene/component.h"

void HapticManager::PlayHaptic(std::string_view hapticName) {
    if (!hapticsEnabled) return;
    const Haptic* found = nullptr;
    for (const Haptic& h : haptics)
        if (h.name == hapticName) {
            found = &h;
            break;
        }
    if (!found) {
        std::string line = "Haptic ";
        line.append(hapticName);
        line += " not found!";
        Log::Warning(line);
        return;
    }
    if (Component* owner = owner_.Get()) owner->world().GetOrCreate<Haptics>().Vibrate(found->power);
}
