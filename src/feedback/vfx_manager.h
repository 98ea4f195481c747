// VFX_Manager: the named effect table; a request spawns the effect's template into the world.
// Cost: a linear name lookup (~10 entries) and one pooled spawn per request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/world.h"

/// One named effect.
struct VFX {
    std::string name;  ///< Compared exactly.
    Template vfx;      ///< What is copied; may be missing.
};

/// Plain data owned by GameManager (its `VFX_Manager`).
struct VFX_Manager {
    std::vector<VFX> VFX_Effects;  ///< Searched in order; the first match wins.

    /// Whose world the copies go into (the game manager sets itself).
    void SetOwner(Component& owner) { owner_ = Ref<Component>(&owner); }

    /// A copy of the effect at `spawnPosition` with no rotation and no parent, or null with a warning
    /// ("Vfx <name> Not Found!", or "Fvx not attached on <name>" when the entry has no effect).
    GameObject* SpawnVfx(std::string_view vfxName, Vec3 spawnPosition);
    /// The same, rotated by `spawnRotation`. [degrees]
    GameObject* SpawnVfx(std::string_view vfxName, Vec3 spawnPosition, Vec3 spawnRotation);

private:
    Ref<Component> owner_;
};
