// TemplatePool: reusable copies of a source object (a template's prototype or any scene object), so
// effects, pick-ups and other short-lived copies cost no allocation once the pool has its size.
//
// World::Spawn takes an idle copy (or makes one when none is idle: the pool grows, counts it, and never
// refuses a spawn); destroying the copy's root gives it back instead of freeing it. A copy given back
// has run OnDisable and OnDestroy like any destroyed object and takes new handle generations, so old
// Refs to it (and its routines, tweens and pending destroys) are gone. At its next spawn its name, tag,
// layer, active flag, local pose and component fields are reset to the source's values (internal
// references point into the copy again) and it runs OnCreate, OnEnable and FirstTick afresh. Run-time
// buffers a component keeps through assignment (a particle effect's particle array) are reused.
// A copy that no longer has its source's shape (a component added or removed, a part destroyed), or a
// source with a component type that cannot be assigned, is not reused: it is destroyed and remade.
//
// Cost: a spawn is O(objects + components + references in the copy), no allocation after the pool
// has grown to its peak; a give-back is the same plus each component's OnDisable/OnDestroy.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/ref.h"

class GameObject;
class Transform;
class World;

class TemplatePool {
public:
    /// Counts, over every pool or over one source.
    struct Stats {
        int copies = 0;  ///< copies made and still reusable
        int inUse = 0;   ///< of those, in the scene now
        int grown = 0;   ///< copies made because the pool was dry at a spawn (beyond what was reserved)
    };

    explicit TemplatePool(World& world) : world_(world) {}
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    /// Makes idle copies of `source` until it has `count` (the scene loader calls this). Not growth.
    void Reserve(const GameObject& source, int count);
    Stats stats() const;
    Stats stats(const GameObject& source) const;

private:
    friend class World;
    struct Copy {
        std::vector<GameObject*> members;  // the copy's objects in pre-order; [0] is its root
        std::vector<int> parents;          // index in members of each member's parent (-1 for the root)
        bool inUse = false;
        bool broken = false;  // a member was destroyed for good: never reused
        bool takingBack = false;
    };
    struct Pool {
        Ref<GameObject> source;
        std::vector<Copy> copies;
        std::vector<int> idle;  // indices into copies
        int grown = 0;
        bool retired = false;  // its source is gone and so are its copies: the slot can be reused
    };

    /// An idle copy of `source`, reset to it, detached from the pool's store; the world attaches it.
    GameObject* Take(const GameObject& source);
    /// A copy's root is being destroyed: takes it back. False when it is no reusable copy in use (the
    /// world then destroys it as usual).
    bool TakeBack(GameObject& root);
    /// Takes back every copy in use below `object` (it is about to be destroyed).
    void TakeBackBelow(GameObject& object);
    /// A member is being destroyed for good.
    void MemberLost(GameObject& member);
    /// After a scene unload: frees the copies of sources that went with the scene.
    void DropGoneSources();

    Pool& PoolFor(const GameObject& source);
    int Grow(Pool& pool, int poolIndex, const GameObject& source);
    bool ResetFrom(Copy& copy, const GameObject& source);
    bool Match(Copy& copy, const GameObject& source, size_t& next, int parent);
    void RemapInternalRefs(Copy& copy);
    void RestoreStructure(Copy& copy);
    static void RemapHandle(void* pool, Object::Handle& h);

    World& world_;
    std::vector<Pool> pools_;
    std::vector<std::pair<uint32_t, Object::Handle>> remap_;  // source slot -> copy handle, per spawn
    int inUse_ = 0;
};
