/*
 * Runs a scene of objects and components through the frame phases and manages their life:
 * creation, waking, ticking, delayed calls, destruction and scene loads. Waking sets the active
 * flags of a whole subtree first and runs callbacks after; an open build holds this back until the
 * outermost EndBuild. Frame advances the clock, then does the world's own work in each phase
 * before the hooked services. Destruction has two steps: callbacks run and Refs go null first,
 * while the memory waits in graveyards until the end of the Destroy phase. Component slots tie
 * components_ to the tick bit sets and are renumbered at that same point.
 */
#include "platform/scene/world.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <unordered_map>

#include "platform/log.h"
#include "platform/scene/component_types.h"

namespace {
// Frame durations are floats summed into a double clock: 3 × 0.1f falls just short of 0.3f, so due
// times get this much slack. [s]
constexpr double kTimeSlack = 1e-5;
}  // namespace

// The table follows the order of the enum, so a new phase needs its name at the same position. The
// index is not range-checked.
const char* FramePhaseName(FramePhase p) {
    static const char* names[kFramePhaseCount] = {"input",   "tick",       "routines",  "tweens",
                                                  "physics", "navigation", "late_tick", "end_of_frame",
                                                  "destroy", "render"};
    return names[static_cast<int>(p)];
}

World::World() {
    // Both stores are switched off and marked as prototypes here because NewObject hands these two
    // flags down: whatever is created below a store starts inactive and as a prototype too.
    templateStore_ = NewObject("__templates", nullptr);
    templateStore_->activeSelf_ = false;
    templateStore_->activeInHierarchy_ = false;
    templateStore_->isPrototype_ = true;
    poolStore_ = NewObject("__pool", nullptr);
    poolStore_->activeSelf_ = false;
    poolStore_->activeInHierarchy_ = false;
    poolStore_->isPrototype_ = true;
    roots_.clear();  // the stores are no scene roots
    components_.reserve(1024);
    startQueue_.reserve(256);
    destroyQueue_.reserve(256);
    delayedCalls_.reserve(64);
    dueCalls_.reserve(64);
}

World::~World() {
    // Objects go first (their OnDestroy may still reach services), then the services.
    tearingDown_ = true;
    // DestroyNow reorders and shrinks objects_, so the walk uses a copy of the pointers. Those to
    // objects already destroyed with their parent stay readable, since the graveyard is emptied
    // only after the loop.
    std::vector<GameObject*> all;
    for (auto& o : objects_) all.push_back(o.get());
    for (GameObject* o : all)
        if (o->alive() && !o->transform_.parent_) DestroyNow(*o);
    graveyard_.clear();
    componentGraveyard_.clear();
    objects_.clear();
    services_.clear();
}

// --- objects -------------------------------------------------------------------------------------

GameObject* World::NewObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>();
    GameObject* o = obj.get();
    ShapeChanged();
    o->name = std::move(name);
    o->world_ = this;
    o->transform_.owner_ = o;
    o->transform_.Touch();
    // The object's own index in objects_, which lets DestroyNow remove it without a search. It
    // must be updated whenever the object moves in that list.
    o->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->isPrototype_ = parent->owner_->isPrototype_;
        // During a build the flag stays false even under an active parent. UpdateActiveFlags later
        // sees the change from off to on and lists the object for activation; were it true
        // already, its callbacks would be skipped.
        o->activeInHierarchy_ = !building() && parent->owner_->activeInHierarchy_;
    } else {
        roots_.push_back(o);
        o->activeInHierarchy_ = !building();
    }
    return o;
}

void World::PartChanged(const GameObject& part) {
    // The list is a ring: change n lies at n % kPartChangesKept and overwrites the one 64 changes
    // earlier.
    changedParts_[partChanges_ % kPartChangesKept] = &part;
    ++partChanges_;
}

const GameObject* World::PartChange(uint64_t n) const {
    // With 100 changes counted, n from 36 to 99 can be answered. 35 is 65 changes back and already
    // overwritten, and 100 has not happened yet.
    if (n >= partChanges_ || partChanges_ - n > kPartChangesKept) return nullptr;
    return changedParts_[n % kPartChangesKept].Get();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent);
}

void World::Register(Component* c) {
    ShapeChanged();
    c->tickSlot_ = components_.size();
    components_.push_back(c);
    // One word covers 64 slots, so the 65th component adds the second word. Slots are handed out
    // one at a time, so one new word is enough.
    if (tickBits_.size() * 64 < components_.size()) {
        tickBits_.push_back(0);
        lateTickBits_.push_back(0);
    }
    // A component added during a build or on an inactive object keeps created_ false;
    // RunActivation calls its OnCreate when the object first becomes active.
    if (building()) return;
    GameObject& o = c->gameObject();
    if (!o.activeInHierarchy_) return;
    c->created_ = true;
    c->OnCreate();
    // OnCreate may have destroyed the component, which must then not be enabled.
    if (c->alive()) UpdateEnabledState(*c);
}

// Lists a parent before its children. UpdateActiveFlags relies on this order, because it reads the
// parent's flag as already updated.
void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (size_t i = 0; i < root.transform_.children_.size(); ++i)
        CollectSubtree(root.transform_.children_[i]->gameObject(), out);
}

void World::UpdateActiveFlags(GameObject& root, std::vector<GameObject*>& activated,
                              std::vector<GameObject*>& deactivated) {
    auto subtree = objectLists_.Take();
    CollectSubtree(root, *subtree);
    for (GameObject* o : *subtree) {
        Transform* p = o->transform_.parent_;
        // A moved subtree takes over the prototype mark of its new place. A root has no parent to
        // ask and keeps its own mark.
        if (p) o->isPrototype_ = p->owner_->isPrototype_;
        const bool parentActive = p ? p->owner_->activeInHierarchy_ : true;
        const bool now = o->activeSelf_ && parentActive && !o->isPrototype_;
        // Objects whose flag does not change are left out of both lists, so going over a subtree a
        // second time triggers no second activation.
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(o);
    }
}

void World::RefreshActive(GameObject& root) {
    PartChanged(root);  // a move or a switch changes nothing above the root
    auto activated = objectLists_.Take();
    auto deactivated = objectLists_.Take();
    UpdateActiveFlags(root, *activated, *deactivated);
    if (building()) return;
    // Every flag is set before any callback runs, so searches inside callbacks see the new state.
    for (GameObject* o : *deactivated) {
        // An index stays usable if OnDisable adds a component to this object, where an iterator
        // could be left dangling.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->alive()) UpdateEnabledState(*c);
        }
    }
    RunActivation(*activated);
}

// The components are gathered as Refs before the first callback, because OnCreate and OnEnable may
// add, destroy or switch off others in the list. Each component gets OnCreate and then OnEnable
// before the next one's turn, so an OnEnable can run before a later component's OnCreate.
void World::RunActivation(const std::vector<GameObject*>& subtree) {
    auto pending = componentLists_.Take();
    for (GameObject* o : subtree)
        for (auto& c : o->components_) pending->emplace_back(c.get());
    for (Ref<Component>& ref : *pending) {
        Component* c = ref.Get();
        if (!c || !c->gameObject_->activeInHierarchy_) continue;
        if (!c->created_) {
            // Set before the call, so an activation nested inside OnCreate does not create the
            // component a second time.
            c->created_ = true;
            c->OnCreate();
            if (!ref.Get()) continue;
        }
        UpdateEnabledState(*c);
    }
}

// enabledState_ is the state last announced to the component, and callbacks run only when the
// wanted state differs from it. It is stored before the callback, so a nested call from inside
// OnEnable or OnDisable compares with the new state.
void World::UpdateEnabledState(Component& c) {
    const bool want = c.alive() && c.created_ && c.enabled_ && c.gameObject_->activeInHierarchy_;
    if (want == c.enabledState_) return;
    c.enabledState_ = want;
    UpdateTickBits(c);
    if (want) {
        c.OnEnable();
        // OnEnable may have destroyed the component, hence the second look at alive().
        // inStartQueue_ keeps one that is switched off and on again before the next tick phase
        // from being queued twice.
        if (c.alive() && !c.started_ && !c.inStartQueue_) {
            c.inStartQueue_ = true;
            startQueue_.emplace_back(&c);
        }
    } else {
        c.OnDisable();
        for (auto& s : services_) s->OnComponentDisabled(c);
    }
}

GameObject* World::Instantiate(const GameObject& source, Transform* parent) {
    std::unordered_map<uint32_t, Object::Handle> map;  // source slot -> copy handle
    std::vector<Component*> copies;
    const ComponentTypeHooks& types = GetComponentTypeHooks();
    // The build stays open until the references are remapped, so no OnCreate or OnEnable of the
    // copy sees a Ref that still points into the source.
    BeginBuild();
    auto copyTree = [&](auto& self, const GameObject& src, Transform* under) -> GameObject* {
        GameObject* dst = NewObject(src.name, under);
        CopyObjectFields(*dst, src);
        // Objects, transforms and components go into one map under their handle indices, so a
        // reference to any of the three kinds is found by the same lookup.
        map[src.handle().index] = dst->handle();
        map[src.transform_.handle().index] = dst->transform_.handle();
        for (auto& c : src.components_) {
            if (!c->alive()) continue;
            std::unique_ptr<Component> clone = types.clone ? types.clone(*c) : nullptr;
            if (!clone) {
                const Component& comp = *c;
                Log::Warning(Format("Instantiate: component %s on %s cannot be copied (not registered)",
                                    typeid(comp).name(), src.transform_.Path().c_str()));
                continue;
            }
            Component* copy = dst->AddComponent(std::move(clone));
            map[c->handle().index] = copy->handle();
            copies.push_back(copy);
        }
        for (Transform* child : src.transform_.children_)
            if (child->owner_->alive()) self(self, *child->owner_, &dst->transform_);
        return dst;
    };
    // The copy is built without a parent first. If `parent` lies inside the source, attaching at
    // the start would make the walk over children_ meet the copy itself and copy it again.
    GameObject* root = copyTree(copyTree, source, nullptr);
    if (types.visitRefs) {
        auto remap = [](void* m, Object::Handle& h) {
            auto& slots = *static_cast<std::unordered_map<uint32_t, Object::Handle>*>(m);
            auto it = slots.find(h.index);
            // References that lead out of the source tree are not in the map and stay as they are.
            // The Resolve test keeps a dead handle from being redirected merely because its index
            // matches that of a source object.
            if (it != slots.end() && Object::Resolve(h)) h = it->second;
        };
        for (Component* copy : copies) types.visitRefs(*copy, remap, &map);
    }
    if (parent) {
        Transform& tr = root->transform_;
        // NewObject filed the parentless copy as a scene root, so it has to leave that list before
        // it hangs under `parent`.
        roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
        tr.parent_ = parent;
        tr.Touch();
        parent->children_.push_back(&tr);
    }
    EndBuild({root});
    return root;
}

GameObject* World::Instantiate(const Template& t, Transform* parent) {
    GameObject* proto = PrototypeOf(t, "Instantiate");
    return proto ? Instantiate(*proto, parent) : nullptr;
}

// The pose is set after the copy is made: outside a build, OnCreate and OnEnable have already run
// at the prototype's local pose. The Spawn overload sets the pose before waking.
GameObject* World::Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* o = Instantiate(t, parent);
    if (o) {
        o->transform_.SetPosition(position);
        o->transform_.SetRotation(rotation);
    }
    return o;
}

void World::EndBuild(const std::vector<GameObject*>& builtRoots) {
    ShapeChanged();
    // Builds nest. If a scene loader opens one (depth 1) and calls Instantiate (depth 2), the
    // inner EndBuild drops to 1 and leaves its root in scratch_; the loader's own EndBuild reaches
    // 0 and wakes everything together.
    if (buildDepth_ > 0) --buildDepth_;
    for (GameObject* r : builtRoots) scratch_.push_back(r);
    // While an outer build is still open, its EndBuild handles these subtrees too.
    if (buildDepth_ == 0) ActivateBuilt();
}

void World::ActivateBuilt() {
    auto all = objectLists_.Take();
    // scratch_ is emptied before any callback runs, because an OnCreate that spawns or
    // instantiates fills it again and comes back into this method.
    all->assign(scratch_.begin(), scratch_.end());
    scratch_.clear();
    // Flags of every built subtree first, then one activation pass over all of them, so a search
    // inside any on-enable sees everything this build made.
    auto activated = objectLists_.Take();
    auto deactivated = objectLists_.Take();
    for (GameObject* r : *all) {
        if (!r->alive()) continue;
        UpdateActiveFlags(*r, *activated, *deactivated);
    }
    RunActivation(*activated);
}

GameObject* World::Spawn(const GameObject& source, Transform* parent) {
    return Wake(pool_.Take(source), parent, nullptr);
}

GameObject* World::Spawn(const Template& t, Transform* parent) {
    GameObject* proto = PrototypeOf(t, "Spawn");
    return proto ? Spawn(*proto, parent) : nullptr;
}

GameObject* World::Spawn(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* proto = PrototypeOf(t, "Spawn");
    if (!proto) return nullptr;
    const std::pair<Vec3, Quat> pose(position, rotation);
    return Wake(pool_.Take(*proto), parent, &pose);
}

// Expects a copy that is in neither roots_ nor a children_ list, since it is added here without
// being removed anywhere. The parent is linked before the pose is set, because a world pose
// depends on it, and both come before the callbacks.
GameObject* World::Wake(GameObject* copy, Transform* parent, const std::pair<Vec3, Quat>* pose) {
    if (!copy) return nullptr;
    if (copy->pool_ >= 0)
        PartChanged(*copy);
    else
        ShapeChanged();  // handed out as a plain copy
    if (parent) {
        copy->transform_.parent_ = parent;
        copy->transform_.Touch();
        parent->children_.push_back(&copy->transform_);
    } else {
        roots_.push_back(copy);
    }
    if (pose) {
        copy->transform_.SetPosition(pose->first);
        copy->transform_.SetRotation(pose->second);
    }
    scratch_.push_back(copy);
    // Inside an open build the copy waits in scratch_ for the outermost EndBuild.
    if (!building()) ActivateBuilt();
    return copy;
}

GameObject* World::PrototypeOf(const Template& t, const char* caller) {
    GameObject* proto = t.prototype.Get();
    if (!proto) Log::Warning(Format("%s: the template is empty or gone", caller));
    return proto;
}

// activeInHierarchy_ and the prototype mark are deliberately not copied: they depend on where the
// copy hangs. This is what lets a copy of a hidden, inactive prototype come alive in the scene.
void World::CopyObjectFields(GameObject& to, const GameObject& from) {
    to.tag = from.tag;
    to.layer = from.layer;
    to.activeSelf_ = from.activeSelf_;
    to.transform_.localPosition_ = from.transform_.localPosition_;
    to.transform_.localRotation_ = from.transform_.localRotation_;
    to.transform_.localScale_ = from.transform_.localScale_;
    to.transform_.Touch();
}

void World::Destroy(GameObject* object, float delay) {
    if (!object || !object->alive() || object->destroyPending_) return;
    object->destroyPending_ = true;
    // A negative delay counts as zero, and such an entry is due at this frame's FlushDestroys if
    // that is still to come. The first call fixes the time: Destroy(o, 5) followed by Destroy(o)
    // still waits the 5 seconds.
    destroyQueue_.push_back({Ref<GameObject>(object), clock_.time + std::max(0.0f, delay)});
}

void World::DestroyImmediate(GameObject* object) {
    if (object && object->alive()) DestroyNow(*object);
}

void World::Destroy(Component* component) {
    // Queuing the same component twice is harmless: once the first entry is handled, the Ref in
    // the second reads null and is skipped.
    if (component && component->alive()) componentDestroyQueue_.emplace_back(component);
}

void World::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    // Only roots can be kept: a kept child would lose its parent at the next load.
    if (object->transform_.parent_) object->transform_.SetParent(nullptr, true);
    object->keepAcrossLoads_ = true;
}

// OnDisable runs only if the component was enabled, and OnDestroy only if OnCreate ran before.
// Both see a live component; Invalidate comes after them and turns its Refs null before services
// hear of the destruction.
void World::DestroyComponentNow(Component& c) {
    if (!c.alive()) return;
    ShapeChanged();
    if (c.enabledState_) {
        c.enabledState_ = false;
        UpdateTickBits(c);
        c.OnDisable();
        for (auto& s : services_) s->OnComponentDisabled(c);
    }
    if (c.created_) c.OnDestroy();
    c.Invalidate();
    for (auto& s : services_) s->OnComponentDestroyed(c);
    // The entry is nulled, not erased, so the other components keep their slots and a tick loop in
    // progress does not shift. ReclaimMemory closes the gap.
    components_[c.tickSlot_] = nullptr;
    componentsDirty_ = true;
}

void World::DestroyNow(GameObject& object) {
    if (!object.alive()) return;
    // During teardown the pool is bypassed, since a copy handed back would outlive this call
    // instead of being destroyed.
    if (!tearingDown_) {
        // A pooled copy goes back to its pool, and so does every one below the object.
        if (pool_.TakeBack(object)) {
            PartChanged(object);
            return;
        }
        pool_.TakeBackBelow(object);
    }
    ShapeChanged();
    object.destroyPending_ = true;
    auto subtree = objectLists_.Take();
    CollectSubtree(object, *subtree);
    // The components of the whole subtree are destroyed before any of its objects is unlinked, so
    // an OnDestroy can still walk to its parent and children.
    for (GameObject* o : *subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentNow(*o->components_[i]);
    // Detach the root; the subtree goes with it.
    Transform& t = object.transform_;
    if (t.parent_) {
        auto& list = t.parent_->children_;
        list.erase(std::find(list.begin(), list.end(), &t));
        t.parent_ = nullptr;
        t.Touch();
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    }
    for (GameObject* o : *subtree) {
        pool_.MemberLost(*o);
        o->Invalidate();
        o->transform_.Invalidate();
        o->activeInHierarchy_ = false;
        // Swap-remove from the object list; the memory waits in the graveyard until the frame ends,
        // so a caller still inside one of its methods is safe.
        const size_t slot = o->slot_;
        // With five objects and slot 1 removed, the object at index 4 moves to 1, its slot_
        // becomes 1 and the list shrinks to four. An object already at the end is just popped.
        graveyard_.push_back(std::move(objects_[slot]));
        if (slot + 1 != objects_.size()) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();
    }
}

void World::FlushDestroys() {
    // Walked by index with the size read afresh, so components queued by an OnDestroy during the
    // loop are handled too.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
        Component* c = componentDestroyQueue_[i].Get();
        if (!c) continue;
        GameObject& o = c->gameObject();
        DestroyComponentNow(*c);
        auto& list = o.components_;
        for (size_t j = 0; j < list.size(); ++j)
            if (list[j].get() == c) {
                // Ownership moves to the graveyard before the empty entry is erased, so the
                // component's memory lasts until ReclaimMemory.
                componentGraveyard_.push_back(std::move(list[j]));
                list.erase(list.begin() + static_cast<long>(j));
                break;
            }
    }
    componentDestroyQueue_.clear();
    // Entries added while destroying (an OnDestroy that destroys others) are handled in the same pass.
    size_t keep = 0;
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Copied out because DestroyNow can append to the queue and move its storage. Entries
        // still waiting are packed to the front; keep is at most i, so no unread entry is
        // overwritten. Entries whose object is gone drop out.
        PendingDestroy p = destroyQueue_[i];
        GameObject* o = p.object.Get();
        if (!o) continue;
        if (p.at <= clock_.time + kTimeSlack)
            DestroyNow(*o);
        else
            destroyQueue_[keep++] = p;
    }
    destroyQueue_.resize(keep);
}

// Frame calls this at the end of the Destroy phase, after ticks, hooks and destroy callbacks of
// that phase have returned. Calling it from inside a callback could free the object whose method
// is running.
void World::ReclaimMemory() {
    graveyard_.clear();
    componentGraveyard_.clear();
    if (componentsDirty_) {
        size_t n = 0;
        for (Component* c : components_)
            if (c) {
                // Packing keeps the creation order: [A, null, B] becomes [A, B] and B's slot
                // changes from 2 to 1. The tick bits are indexed by slot, so they must be rebuilt
                // afterwards.
                c->tickSlot_ = n;
                components_[n++] = c;
            }
        components_.resize(n);
        componentsDirty_ = false;
        RebuildTickBits();
    }
}

void World::UpdateTickBits(const Component& c) {
    // Slot 70 is bit 6 of word 1.
    const size_t word = c.tickSlot_ / 64;
    const uint64_t bit = uint64_t{1} << (c.tickSlot_ % 64);
    // The comparison clears the bits of a component already removed from its slot.
    const bool on = c.enabledState_ && components_[c.tickSlot_] == &c;
    tickBits_[word] = (on && !c.noTick_) ? tickBits_[word] | bit : tickBits_[word] & ~bit;
    lateTickBits_[word] = (on && !c.noLateTick_) ? lateTickBits_[word] | bit : lateTickBits_[word] & ~bit;
}

// Needs components_ without gaps, since each entry is dereferenced. The word count rounds up: 130
// components give 193 / 64 = 3 words.
void World::RebuildTickBits() {
    const size_t words = (components_.size() + 63) / 64;
    tickBits_.assign(words, 0);
    lateTickBits_.assign(words, 0);
    for (Component* c : components_) UpdateTickBits(*c);
}

GameObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Roots may share a name: if the rest of the path is not found under the first match, the next
    // one is tried. Both stores are kept out of roots_, so prototypes are not found here.
    for (GameObject* r : roots_) {
        if (r->name != first || !r->alive()) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// --- templates -----------------------------------------------------------------------------------

Template World::FindTemplate(const std::string& name) {
    // A cached entry whose prototype has been destroyed is passed over, and the template is loaded
    // again under a new entry. A failed load is not remembered, so the next request asks the
    // loader again.
    for (auto& [n, t] : templates_)
        if (n == name && t) return t;
    Template t;
    if (templateLoader_) {
        if (GameObject* proto = templateLoader_(*this, name)) {
            t.prototype = proto;
            templates_.emplace_back(name, t);
        }
    }
    return t;
}

// --- scenes --------------------------------------------------------------------------------------

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::Warning(Format("LoadScene: no scene with build index %d", buildIndex));
        return false;
    }
    // Merely notes the wish; PerformSceneLoad acts on it in the Destroy phase. With several
    // requests before that, the last one wins.
    pendingScene_ = sceneList_[static_cast<size_t>(buildIndex)];
    return true;
}

bool World::LoadScene(const std::string& name) {
    // The name is not checked against the scene list, so an unknown one shows up when the loader
    // fails. An empty name requests nothing, because PerformSceneLoad reads it as no load pending.
    pendingScene_ = name;
    return true;
}

int World::LayerOf(std::string_view name) const {
    for (size_t i = 0; i < layerNames_.size(); ++i)
        if (layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

int World::sceneIndex() const {
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == sceneName_) return static_cast<int>(i);
    return -1;
}

void World::UnloadScene() {
    // DestroyNow edits roots_, so the doomed roots are collected first. One that a callback has
    // already destroyed is ignored there.
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (!r->keepAcrossLoads_) doomed.push_back(r);
    for (GameObject* r : doomed) DestroyNow(*r);
    pool_.DropGoneSources();
    destroyQueue_.clear();
    delayedCalls_.clear();
}

bool World::LoadSceneNow(const std::string& name, std::string& error) {
    if (!sceneLoader_) {
        error = "no scene loader";
        return false;
    }
    // The old scene goes before the loader runs, so a failed load does not bring it back. The
    // check for a missing loader comes earlier and leaves the scene intact.
    UnloadScene();
    // Set before the loader runs, so callbacks it triggers already read the new scene's name.
    sceneName_ = name;
    if (!sceneLoader_(*this, name, error)) return false;
    // Activating any part of the scene later walks at most every object: size the lists for that now.
    objectLists_.Reserve(kScratchDepth, objects_.size());
    ReserveRoots();
    return true;
}

void World::PerformSceneLoad() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    // Cleared before loading, so a LoadScene called while the new scene wakes is kept for the next
    // frame. A moved-from string is not guaranteed to be empty, hence the explicit clear.
    pendingScene_.clear();
    std::string error;
    if (!LoadSceneNow(name, error)) {
        fatalError_ = error;
        Log::Error(error);
    }
}

// --- frames --------------------------------------------------------------------------------------

size_t World::NewServiceSlot() {
    // Process-wide like the types themselves; a type takes its slot once, whichever world asks first.
    static std::atomic<size_t> next{0};
    return next++;
}

Service& World::AddService(size_t slot, std::unique_ptr<Service> service) {
    Service& s = *service;
    services_.push_back(std::move(service));
    // Slots are shared by all worlds, so this table can have gaps: if the first service made here
    // has slot 5, it grows to six entries, five of them null.
    if (servicesBySlot_.size() <= slot) servicesBySlot_.resize(slot + 1, nullptr);
    servicesBySlot_[slot] = &s;
    return s;
}

void World::AddPhaseHook(FramePhase phase, Service* service) {
    phaseHooks_[static_cast<size_t>(phase)].push_back(service);
}

void World::RunServices(FramePhase phase) {
    // By index: a service made during this phase may add itself to the list.
    auto& hooks = phaseHooks_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i]->RunPhase(phase);
}

void World::RunTickPhase() {
    // First ticks of everything enabled before this phase began; components enabled during it wait
    // for the next frame.
    std::vector<Ref<Component>>& starting = startScratch_;
    // After the swap, a component enabled by a FirstTick joins startQueue_ and not the list being
    // walked. Both vectors keep their capacity.
    starting.swap(startQueue_);
    for (Ref<Component>& ref : starting) {
        Component* c = ref.Get();
        if (!c) continue;
        // Reset before the checks below, so a component skipped because it is disabled can be
        // queued again by UpdateEnabledState.
        c->inStartQueue_ = false;
        if (c->started_) continue;
        if (!c->enabledState_) continue;  // re-queued by its next OnEnable
        c->started_ = true;
        c->FirstTick();
    }
    starting.clear();
    // Comes after the first ticks, so a component started above also gets its Tick in the same
    // frame.
    TickMarked<false>(tickBits_);
}

void World::RunLateTickPhase() { TickMarked<true>(lateTickBits_); }

template <bool late>
void World::TickMarked(std::vector<uint64_t>& bits) {
    // Components added during the phase wait for the next frame. A callback may switch later ones on
    // or off, so the word is read afresh after every call. Few values live across the call, so the
    // loop keeps them in registers (a component that ticks costs ~25 instructions here).
    const size_t n = components_.size();
    for (size_t w = 0; w * 64 < n; ++w) {
        for (uint64_t word = bits[w]; word != 0;) {
            const unsigned b = static_cast<unsigned>(std::countr_zero(word));
            const size_t i = w * 64 + b;
            if (i >= n) break;
            Component* c = components_[i];
            // A component enabled during this phase already has its bit set but has had no
            // FirstTick, so started_ holds it back.
            if (c && c->enabledState_ && c->started_) {
                if constexpr (late) {
                    c->LateTick();
                    if (c->noLateTick_) UpdateTickBits(*c);
                } else {
                    c->Tick();
                    // The bit is dropped once the call leaves noTick_ set, so later frames skip
                    // the component. Reading it is possible even if Tick destroyed the component,
                    // as its memory lasts until ReclaimMemory.
                    if (c->noTick_) UpdateTickBits(*c);
                }
            }
            // For b = 3 the mask clears bits 0 to 3 and keeps 4 upwards; for b = 63 it is zero and
            // the word is done. A component switched on at or before b therefore waits for the
            // next frame.
            word = bits[w] & (~uint64_t{1} << b);  // the bits after b
        }
    }
}

void World::ScheduleCall(Component& target, std::string_view method, float delay) {
    // A call scheduled with no delay during the Tick phase runs in the same frame, since Routines
    // comes later. One made from inside a delayed call waits at least a frame.
    delayedCalls_.push_back({Ref<Component>(&target), CallName(method), clock_.time + std::max(0.0f, delay)});
}

// Names are added but not removed, so the index stored in a DelayedCall stays valid.
uint32_t World::CallName(std::string_view method) {
    for (size_t i = 0; i < callNames_.size(); ++i)
        if (callNames_[i] == method) return static_cast<uint32_t>(i);
    callNames_.emplace_back(method);
    return static_cast<uint32_t>(callNames_.size() - 1);
}

void World::ReserveRoots() {
    if (roots_.capacity() < objects_.size()) roots_.reserve(objects_.size());
}

void World::RunDelayedCalls() {
    if (delayedCalls_.empty()) return;
    std::vector<DelayedCall>& due = dueCalls_;  // a call made now waits in delayedCalls_ for later
    size_t keep = 0;
    for (size_t i = 0; i < delayedCalls_.size(); ++i) {
        // Three frames of 0.1f from time 0 reach 0.3000000045, while a call due after 0.3f waits
        // for 0.3000000119; the slack runs it on the third frame instead of the fourth. Due calls
        // run in the order they were scheduled, not by due time.
        if (delayedCalls_[i].at <= clock_.time + kTimeSlack)
            due.push_back(std::move(delayedCalls_[i]));
        else if (keep++ != i)
            delayedCalls_[keep - 1] = std::move(delayedCalls_[i]);
    }
    delayedCalls_.resize(keep);
    const ComponentTypeHooks& types = GetComponentTypeHooks();
    for (DelayedCall& call : due) {
        // Null when the target was destroyed in the meantime, perhaps by an earlier call in this
        // batch. A target that is merely disabled is still called.
        Component* c = call.target.Get();
        if (!c) continue;
        const std::string& method = callNames_[call.method];
        if (!types.invoke || !types.invoke(*c, method)) {
            const Component& comp = *c;
            const char* name = types.typeName ? types.typeName(comp) : nullptr;
            Log::Warning(Format("Invoke: %s has no bound method %s without arguments",
                                name ? name : typeid(comp).name(), method.c_str()));
        }
    }
    due.clear();
}

void World::Frame(float dt, float realDt) {
    using ClockT = std::chrono::steady_clock;
    clock_.Advance(dt, realDt);
    // One clock reading per phase boundary: the end of a phase is the start of the next.
    auto start = ClockT::now();
    for (int p = 0; p < kFramePhaseCount; ++p) {
        const FramePhase phase = static_cast<FramePhase>(p);
        switch (phase) {
            case FramePhase::Tick:
                RunTickPhase();
                break;
            case FramePhase::Routines:
                RunDelayedCalls();
                break;
            case FramePhase::LateTick:
                RunLateTickPhase();
                break;
            default:
                break;
        }
        RunServices(phase);
        if (phase == FramePhase::Destroy) {
            // The order matters: due destroys run before a scene load empties their queue, and
            // memory is reclaimed last, so what the unload destroyed is freed in the same frame.
            FlushDestroys();
            PerformSceneLoad();
            ReclaimMemory();
        }
        const auto end = ClockT::now();
        phaseMs_[static_cast<size_t>(p)] += std::chrono::duration<double, std::milli>(end - start).count();
        start = end;
    }
}
