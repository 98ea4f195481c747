/*
 * Looks up an effect by name and spawns its template in the owner's world. The shorter overload
 * forwards with zero rotation, so both share the same checks: name, then template, then owner. A
 * check that fails logs its own warning and returns null, so callers must test the result.
 */
#include "feedback/vfx_manager.h"

#include <string>

#include "platform/log.h"

GameObject* VFX_Manager::SpawnVfx(std::string_view vfxName, Vec3 spawnPosition) {
    return SpawnVfx(vfxName, spawnPosition, Vec3(0));
}

GameObject* VFX_Manager::SpawnVfx(std::string_view vfxName, Vec3 spawnPosition, Vec3 spawnRotation) {
    const VFX* found = nullptr;
    for (const VFX& v : VFX_Effects)
        if (v.name == vfxName) {
            found = &v;
            break;
        }
    if (!found) {
        std::string line = "Vfx ";
        line.append(vfxName);
        line += " Not Found!";
        Log::Warning(line);
        return nullptr;
    }
    if (!found->vfx) {
        Log::Warning("Fvx not attached on " + found->name);
        return nullptr;
    }
    Component* owner = owner_.Get();
    if (!owner) {
        Log::Warning("VFX_Manager has no owner; no effect made");
        return nullptr;
    }
    return owner->world().Spawn(found->vfx, spawnPosition, QuatFromEuler(spawnRotation), nullptr);
}
