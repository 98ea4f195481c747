/*
 * Keeps copies of a source object parked under the world's store and hands them out again instead
 * of allocating. Take pops an idle copy or grows one, then overwrites it from the source with
 * Match and points its internal references back into itself. TakeBack runs the shutdown callbacks,
 * renews the handles and rebuilds the original hierarchy before the copy becomes idle again.
 * Members find their copy through indices (pool_, poolCopy_, poolMember_), so pools and copies
 * must keep their positions. A copy marked broken is not handed out again from its pool.
 */
#include "platform/scene/template_pool.h"

#include <algorithm>

#include "platform/scene/component_types.h"
#include "platform/scene/world.h"

namespace {
// Keeps the order of the remaining children; a transform that is not in the list is ignored.
void EraseFrom(std::vector<Transform*>& list, Transform* t) {
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end()) list.erase(it);
}
}  // namespace

// Matches by handle, not address, so a new object at a dead source's address gets a pool of its
// own. Adding a pool can move the others, so a Pool reference held across this call may dangle.
TemplatePool::Pool& TemplatePool::PoolFor(const GameObject& source) {
    for (Pool& p : pools_)
        if (!p.retired && p.source.handle() == source.handle()) return p;
    // Retired pools are refilled in place rather than erased, since erasing one would shift the
    // indices stored in members of later pools.
    for (Pool& p : pools_)
        if (p.retired) {
            p = Pool{};
            p.source = &source;
            return p;
        }
    Pool& p = pools_.emplace_back();
    p.source = &source;
    return p;
}

void TemplatePool::Reserve(const GameObject& source, int count) {
    Pool& p = PoolFor(source);
    const int index = static_cast<int>(&p - pools_.data());
    int usable = 0;
    // Copies in the scene count as usable too: with two idle, one in use and a count of 5, two
    // more are made.
    for (const Copy& c : p.copies) usable += !c.broken;
    for (; usable < count; ++usable) {
        const int made = Grow(p, index, source);
        if (made < 0) return;
        p.idle.push_back(made);
    }
    world_.ReserveRoots();
}

// Makes one copy under the store and returns its index, or -1 when instantiation fails. The copy
// is not put on the idle list: Reserve does that, while Take uses it at once.
int TemplatePool::Grow(Pool& pool, int poolIndex, const GameObject& source) {
    GameObject* root = world_.Instantiate(source, &world_.poolStore_->transform_);
    if (!root) return -1;
    const int index = static_cast<int>(pool.copies.size());
    Copy& c = pool.copies.emplace_back();
    world_.CollectSubtree(*root, c.members);
    c.parents.resize(c.members.size(), -1);
    for (size_t i = 0; i < c.members.size(); ++i) {
        GameObject* m = c.members[i];
        m->pool_ = poolIndex;
        m->poolCopy_ = index;
        m->poolMember_ = static_cast<int>(i);
        // Pre-order means the parent's poolMember_ is already set here. A root with children A and
        // B, where A has a child A1, is stored as root, A, A1, B with parents -1, 0, 1, 0.
        if (i > 0) c.parents[i] = m->transform_.parent_->owner_->poolMember_;
    }
    // A reset writes one remap entry per object, transform and component: room for this source's.
    size_t entries = 0;
    // The 2 covers the object and its transform: three objects with four components in total need
    // 10 entries.
    for (GameObject* m : c.members) entries += 2 + m->components_.size();
    if (remap_.capacity() < entries) remap_.reserve(entries);
    for (GameObject* m : c.members)
        for (auto& comp : m->components_) comp->OnPooled();
    // Room for every copy to be idle at once, so the push in TakeBack does not allocate.
    pool.idle.reserve(pool.copies.size());
    return index;
}

GameObject* TemplatePool::Take(const GameObject& source) {
    Pool& p = PoolFor(source);
    const int poolIndex = static_cast<int>(&p - pools_.data());
    // Runs until a copy fits. A broken or misfitting idle copy is dropped and the next one tried;
    // once none is idle, a fresh copy ends the loop whether or not it can be reset.
    while (true) {
        int index;
        bool fresh = false;
        if (!p.idle.empty()) {
            index = p.idle.back();
            p.idle.pop_back();
        } else {
            index = Grow(p, poolIndex, source);
            if (index < 0) return nullptr;
            ++p.grown;
            fresh = true;
        }
        Copy& c = p.copies[static_cast<size_t>(index)];
        if (c.broken) continue;
        if (!ResetFrom(c, source)) {
            c.broken = true;
            // Cut the members loose before the copy is destroyed or handed out as a plain one:
            // with pool_ at -1, TakeBack and MemberLost ignore them.
            for (GameObject* m : c.members)
                if (m) m->pool_ = -1;
            if (fresh) {
                // A type of the source cannot be assigned: no copy of it could ever be reset, so this
                // one is handed out as a plain copy (as Instantiate would) instead of remaking it for ever.
                GameObject* root = c.members[0];
                EraseFrom(world_.poolStore_->transform_.children_, &root->transform_);
                root->transform_.parent_ = nullptr;
                root->transform_.Touch();
                root->isPrototype_ = false;
                return root;
            }
            // Its shape no longer fits the source: make a fresh one in its place.
            if (c.members[0]) world_.DestroyNow(*c.members[0]);
            continue;
        }
        c.inUse = true;
        ++inUse_;
        GameObject* root = c.members[0];
        EraseFrom(world_.poolStore_->transform_.children_, &root->transform_);
        root->transform_.parent_ = nullptr;
        root->transform_.Touch();
        root->isPrototype_ = false;  // a scene root now; below a parent it follows the parent
        return root;
    }
}

// Walks the source in pre-order alongside copy.members; next is the shared position in that list
// and parent the member index the current object must hang from. Fields are written while
// comparing, so a false result leaves the copy half overwritten and the caller must discard it.
bool TemplatePool::Match(Copy& copy, const GameObject& source, size_t& next, int parent) {
    if (next >= copy.members.size()) return false;
    const int self = static_cast<int>(next);
    GameObject* m = copy.members[next++];
    // The parent check catches trees of equal size but different shape: for a source chain root,
    // A, B, member 2 must have parent 1, while a copy with A and B as siblings has 0 there.
    if (!m || copy.parents[static_cast<size_t>(self)] != parent) return false;
    m->name = source.name;
    World::CopyObjectFields(*m, source);
    remap_.emplace_back(source.handle().index, m->handle());
    remap_.emplace_back(source.transform_.handle().index, m->transform_.handle());
    const auto& assign = GetComponentTypeHooks().assign;
    size_t j = 0;
    for (const auto& sc : source.components_) {
        // Dead components of the source are passed over without advancing j, so they need no
        // counterpart in the copy.
        if (!sc->alive()) continue;
        if (j >= m->components_.size() || !assign) return false;
        Component& cc = *m->components_[j++];
        const Component& from = *sc;
        // The exact dynamic types must agree, because assign copies the fields of one concrete
        // type onto another instance of it.
        if (typeid(cc) != typeid(from) || !assign(cc, from)) return false;
        remap_.emplace_back(sc->handle().index, cc.handle());
    }
    // Components left over on the copy, such as one added while it was in the scene, also make it
    // a misfit.
    if (j != m->components_.size()) return false;
    for (const Transform* child : source.transform_.children_)
        if (child->owner_->alive() && !Match(copy, *child->owner_, next, self)) return false;
    return true;
}

bool TemplatePool::ResetFrom(Copy& copy, const GameObject& source) {
    remap_.clear();
    size_t next = 0;
    // Members left unvisited mean the source has lost objects since the copy was made. References
    // are remapped only after the whole walk, since a component may refer to an object that comes
    // later in it.
    if (!Match(copy, source, next, -1) || next != copy.members.size()) return false;
    RemapInternalRefs(copy);
    return true;
}

void TemplatePool::RemapHandle(void* pool, Object::Handle& h) {
    // remap_ is searched by slot alone, so a stale handle must be stopped here: its slot may now
    // belong to one of the source's parts. Live handles to objects outside the source find no
    // entry and stay as they are.
    if (!Object::Resolve(h)) return;
    for (const auto& [slot, to] : static_cast<TemplatePool*>(pool)->remap_)
        if (slot == h.index) {
            h = to;
            return;
        }
}

void TemplatePool::RemapInternalRefs(Copy& copy) {
    const auto& visit = GetComponentTypeHooks().visitRefs;
    if (!visit) return;
    for (GameObject* m : copy.members)
        for (auto& c : m->components_) visit(*c, &TemplatePool::RemapHandle, this);
}

// Goes backwards because a copy taken back leaves the child list. Once a copy is taken back its
// subtree is not searched, as TakeBack deals with what hangs below it.
void TemplatePool::TakeBackBelow(GameObject& object) {
    if (inUse_ == 0) return;
    auto& children = object.transform_.children_;
    for (size_t k = children.size(); k-- > 0;) {
        if (k >= children.size()) continue;  // a callback removed more than one
        GameObject& child = *children[k]->owner_;
        if (child.pool_ >= 0 && child.poolMember_ == 0 && TakeBack(child)) continue;
        TakeBackBelow(child);
    }
}

// True means the copy is back in the store, or already on its way there, and the caller must not
// destroy it. The callbacks run first, while old handles still resolve; renewal and restructuring
// follow.
bool TemplatePool::TakeBack(GameObject& root) {
    if (root.pool_ < 0 || root.poolMember_ != 0) return false;
    const int pi = root.pool_, ci = root.poolCopy_;
    // Callbacks below may spawn (and grow a pool): every step looks its copy up again by index.
    auto copy = [this, pi, ci]() -> Copy& {
        return pools_[static_cast<size_t>(pi)].copies[static_cast<size_t>(ci)];
    };
    if (copy().takingBack) return true;  // destroyed again from one of its own callbacks
    if (!copy().inUse || copy().broken) return false;
    copy().takingBack = true;
    root.destroyPending_ = true;
    // What was added to the copy in the scene is destroyed; copies from pools below go back to them.
    for (size_t i = 0; i < copy().members.size(); ++i) {
        GameObject* m = copy().members[i];
        if (!m) continue;
        auto& children = m->transform_.children_;
        for (size_t k = children.size(); k-- > 0;) {
            if (k >= children.size()) continue;
            GameObject& child = *children[k]->owner_;
            // A child is kept only if it is a non-root member of this same copy; another copy from
            // the same pool differs in poolCopy_ and goes through DestroyNow.
            const bool ours = child.pool_ == pi && child.poolCopy_ == ci && child.poolMember_ > 0;
            if (!ours) world_.DestroyNow(child);
        }
    }
    // The lifecycle of a destroyed object, in the same order as World::DestroyComponentNow.
    for (size_t i = 0; i < copy().members.size(); ++i) {
        // Both bounds and the member pointer are read again on each pass, because a callback can
        // destroy a member and MemberLost then nulls its entry.
        for (size_t j = 0; copy().members[i] && j < copy().members[i]->components_.size(); ++j) {
            Component& comp = *copy().members[i]->components_[j];
            if (!comp.alive()) continue;
            if (comp.enabledState_) {
                comp.enabledState_ = false;
                world_.UpdateTickBits(comp);
                comp.OnDisable();
                for (auto& s : world_.services_) s->OnComponentDisabled(comp);
            }
            if (comp.created_) comp.OnDestroy();
            comp.created_ = false;
        }
    }
    Copy& c = copy();
    c.takingBack = false;
    --inUse_;
    c.inUse = false;
    if (c.broken) {
        // A callback destroyed one of its parts: the rest goes for good.
        for (GameObject* m : c.members)
            if (m) m->pool_ = -1;
        return false;
    }
    for (GameObject* m : c.members) {
        for (auto& comp : m->components_) {
            // Renewed only after OnDisable and OnDestroy, so Refs to the component still resolve
            // inside those callbacks.
            comp->Renew();
            for (auto& s : world_.services_) s->OnComponentDestroyed(*comp);
            comp->started_ = false;
            comp->inStartQueue_ = false;
        }
        m->Renew();
        m->transform_.Renew();
    }
    RestoreStructure(c);
    pools_[static_cast<size_t>(pi)].idle.push_back(ci);
    return true;
}

// Needs a copy without null members and with foreign children already removed, because the child
// lists are cleared wholesale. Parts under outside parents or among the scene roots are unlinked
// first, or those lists would keep pointing at them.
void TemplatePool::RestoreStructure(Copy& c) {
    // Out of wherever each part was moved, then back into the shape it was made with, in the store.
    for (size_t i = 0; i < c.members.size(); ++i) {
        Transform& t = c.members[i]->transform_;
        const bool parentIsOurs = i > 0 && t.parent_ && t.parent_->owner_->pool_ == c.members[0]->pool_ &&
                                  t.parent_->owner_->poolCopy_ == c.members[0]->poolCopy_;
        if (parentIsOurs) continue;
        if (t.parent_)
            EraseFrom(t.parent_->children_, &t);
        else
            world_.roots_.erase(std::remove(world_.roots_.begin(), world_.roots_.end(), c.members[i]),
                                world_.roots_.end());
    }
    for (GameObject* m : c.members) m->transform_.children_.clear();
    // Going up in pre-order appends siblings in their original order, which Match relies on when
    // it compares children by position.
    for (size_t i = 1; i < c.members.size(); ++i) {
        Transform& parent = c.members[static_cast<size_t>(c.parents[i])]->transform_;
        c.members[i]->transform_.parent_ = &parent;
        c.members[i]->transform_.Touch();
        parent.children_.push_back(&c.members[i]->transform_);
    }
    Transform& store = world_.poolStore_->transform_;
    c.members[0]->transform_.parent_ = &store;
    c.members[0]->transform_.Touch();
    store.children_.push_back(&c.members[0]->transform_);
    for (GameObject* m : c.members) {
        m->activeInHierarchy_ = false;
        m->isPrototype_ = true;
        m->destroyPending_ = false;
        m->keepAcrossLoads_ = false;
    }
}

// An idle copy is only marked broken, and Take skips it later. One in the scene leaves the in-use
// count here and its other parts become plain objects. During a take-back the count is left to
// TakeBack, so it drops once.
void TemplatePool::MemberLost(GameObject& member) {
    if (member.pool_ < 0) return;
    Copy& c = pools_[static_cast<size_t>(member.pool_)].copies[static_cast<size_t>(member.poolCopy_)];
    c.broken = true;
    c.members[static_cast<size_t>(member.poolMember_)] = nullptr;
    member.pool_ = -1;
    if (c.inUse && !c.takingBack) {
        c.inUse = false;
        --inUse_;
        for (GameObject* m : c.members)
            if (m) m->pool_ = -1;  // the rest live on as plain objects
    }
}

// A pool whose source is gone loses its idle copies now, but copies still in the scene keep it
// from retiring. Once those are given back, a later call frees them and retires the pool.
void TemplatePool::DropGoneSources() {
    for (Pool& p : pools_) {
        if (p.retired || p.source) continue;
        bool anyInUse = false;
        for (Copy& c : p.copies) {
            if (c.broken) continue;
            if (c.inUse) {
                anyInUse = true;
                continue;
            }
            GameObject* root = c.members[0];
            // Cleared first so that DestroyNow treats the parts as ordinary objects and MemberLost
            // does not touch this copy.
            for (GameObject* m : c.members) m->pool_ = -1;
            c.broken = true;
            world_.DestroyNow(*root);
        }
        p.idle.clear();
        if (!anyInUse) p.retired = true;
    }
}

TemplatePool::Stats TemplatePool::stats() const {
    Stats s;
    for (const Pool& p : pools_) {
        if (p.retired) continue;
        for (const Copy& c : p.copies) {
            s.copies += !c.broken;
            s.inUse += c.inUse && !c.broken;
        }
        // Growth is added even for copies that have since broken, so grown can exceed copies.
        s.grown += p.grown;
    }
    return s;
}

TemplatePool::Stats TemplatePool::stats(const GameObject& source) const {
    Stats s;
    for (const Pool& p : pools_) {
        if (p.retired || p.source.handle() != source.handle()) continue;
        for (const Copy& c : p.copies) {
            s.copies += !c.broken;
            s.inUse += c.inUse && !c.broken;
        }
        s.grown += p.grown;
    }
    return s;
}
