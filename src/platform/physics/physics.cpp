#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace {

constexpr float kUnsorted = INFINITY;  // sort key of a slot that takes no part in this step
// A collider still this many steps in a row joins the still grids at their next build, and they are
// built anew at most this often while any is waiting: students stop and go all the time.
constexpr uint16_t kSettleSteps = 8;
constexpr int kStepsBetweenGrids = 30;
constexpr float kNearMargin = 0.2f;  // [m] a walking student crosses it in about 8 steps
constexpr size_t kNearRoom = 4096;   // near_ starts over when half full

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t FirstOf(uint64_t pair) { return static_cast<uint32_t>(pair >> 32); }
uint32_t SecondOf(uint64_t pair) { return static_cast<uint32_t>(pair & 0xffffffffu); }

// Bitwise equality of two arrays of floats, float by float as they were just written (one wide load
// over several fresh stores stalls); they are nearly always equal, so the early exit costs nothing.
template <size_t N>
bool SameFloats(const std::array<float, N>& a, const std::array<float, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (BitsOf(a[i]) != BitsOf(b[i])) return false;
    return true;
}

bool SameVec(Vec3 v, const Collider::ShapeFields& f, size_t at) {
    return BitsOf(v.x) == BitsOf(f[at]) && BitsOf(v.y) == BitsOf(f[at + 1]) &&
           BitsOf(v.z) == BitsOf(f[at + 2]);
}
bool SameFloat(float v, const Collider::ShapeFields& f, size_t at) { return BitsOf(v) == BitsOf(f[at]); }

// What shapeFields() gives, stored float by float into its place: the whole array built on the stack
// and copied in wide loads stalls on the fresh stores, which cost Reshape nearly half its time.
void StoreFields(Collider::ShapeFields& f, Vec3 center, float f3, float f4, float f5) {
    f[0] = center.x;
    f[1] = center.y;
    f[2] = center.z;
    f[3] = f3;
    f[4] = f4;
    f[5] = f5;
    for (size_t i = 6; i < f.size(); ++i) f[i] = 0;
}

// Overlap along y and along `u`, the floor axis that is not the sweep axis. No branches: the outcomes
// are too random to predict.
inline bool OverlapsAcross(const Aabb& a, const Aabb& b, int u) {
    return (int(a.min.y <= b.max.y) & int(b.min.y <= a.max.y) & int(a.min[u] <= b.max[u]) &
            int(b.min[u] <= a.max[u])) != 0;
}
inline bool OverlapsAcross(const Aabb& a, float minY, float maxY, float minU, float maxU, int u) {
    return (int(a.min.y <= maxY) & int(minY <= a.max.y) & int(a.min[u] <= maxU) & int(minU <= a.max[u])) != 0;
}

bool Related(const GameObject& a, const GameObject& b) {
    const Transform& ta = a.transform();
    const Transform& tb = b.transform();
    if (!ta.parent() && !tb.parent()) return false;
    return ta.IsChildOf(tb) || tb.IsChildOf(ta);
}

}  // namespace

Physics::Physics(World& world) : world_(world) {
    world.AddPhaseHook(FramePhase::Physics, this);
    constexpr size_t kStart = 256;
    entries_.reserve(kStart);
    shapes_.reserve(kStart);
    fields_.reserve(kStart);
    bounds_.reserve(kStart);
    order_.reserve(kStart);
    gridOrder_.reserve(kStart);
    all_.reserve(kStart);
    rank_.reserve(kStart);
    openMoving_.reserve(kStart);
    openStill_.reserve(kStart);
    contacts_.reserve(kStart);
    current_.reserve(kStart);
    entering_.reserve(kStart);
    fresh_.reserve(kStart);
    gridMembers_.reserve(kStart);
    nearStill_.reserve(kStart);
    near_.reserve(kNearRoom);
    stepsSinceGrids_ = kStepsBetweenGrids;
    events_.reserve(kStart);
    solids_.reserve(64);
    batch_.slots.reserve(64);
}

void Physics::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Physics) Step();
}

// --- colliders coming and going ------------------------------------------------------------------

void Physics::Register(Collider& c) {
    if (c.link_.physics) return;
    batch_.open = false;  // the newcomer may lie anywhere
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
        shapes_.emplace_back();
        fields_.emplace_back();
        bounds_.emplace_back();
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.collider = &c;
    e.owner = &c.gameObject();
    e.object = &c.gameObject();
    e.transform = &e.object->transform();
    // The exact type: a type made from one of these may read more fields.
    const std::type_info& type = typeid(c);
    e.type = type == typeid(BoxCollider)           ? Entry::Type::Box
             : type == typeid(SphereCollider)      ? Entry::Type::Sphere
             : type == typeid(CapsuleCollider)     ? Entry::Type::Capsule
             : type == typeid(CharacterController) ? Entry::Type::Controller
                                                   : Entry::Type::Other;
    e.state = Entry::State::Live;
    c.link_.physics = this;
    c.link_.slot = static_cast<int>(slot);
    ++liveCount_;
}

void Physics::OnComponentDestroyed(Component& c) {
    auto* collider = dynamic_cast<Collider*>(&c);
    if (!collider || collider->link_.physics != this) return;
    const uint32_t slot = static_cast<uint32_t>(collider->link_.slot);
    entries_[slot].state = Entry::State::Dead;
    batch_.open = false;  // its slot may go to a newcomer
    // Unlinked, so a copy the template pool reuses registers anew when it is next created.
    collider->link_.physics = nullptr;
    collider->link_.slot = -1;
    --liveCount_;
    // The world tears the template store down first when it goes; nobody is left to tell then.
    if (InContact(slot) && world_.templateStore().gameObject().alive()) MakeGhost(slot);
}

bool Physics::InContact(uint32_t slot) const {
    for (uint64_t p : contacts_)
        if (FirstOf(p) == slot || SecondOf(p) == slot) return true;
    return false;
}

void Physics::MakeGhost(uint32_t slot) {
    const Collider& source = *entries_[slot].collider;  // destroyed just now; memory still valid
    const GameObject& from = source.gameObject();
    GameObject* ghost = world_.CreateObject(from.name, &world_.templateStore());
    ghost->SetActive(false);  // before the copy arrives, so the copy is never created or registered
    ghost->tag = from.tag;
    ghost->layer = from.layer;
    const WorldPose pose = WorldPoseOf(from.transform());
    ghost->transform().SetLocalPosition(pose.position);
    ghost->transform().SetLocalRotation(pose.rotation);
    ghost->transform().SetLocalScale(pose.scale);
    Component* copy = ghost->AddComponent(source.Clone());  // a prototype: never created, never registered
    entries_[slot].ghostObject = ghost;
    entries_[slot].ghost = static_cast<Collider*>(copy);
}

// --- the step ------------------------------------------------------------------------------------

inline bool Physics::SameFields(const Entry& e, const Collider::ShapeFields& f) {
    // The same fields, in the same places, as each type's shapeFields(); the rest of f is 0.
    switch (e.type) {
        case Entry::Type::Box: {
            const auto& b = static_cast<const BoxCollider&>(*e.collider);
            return SameVec(b.center, f, 0) && SameVec(b.size, f, 3);
        }
        case Entry::Type::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(*e.collider);
            return SameVec(s.center, f, 0) && SameFloat(s.radius, f, 3);
        }
        case Entry::Type::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(*e.collider);
            return SameVec(k.center, f, 0) && SameFloat(k.radius, f, 3) && SameFloat(k.height, f, 4);
        }
        case Entry::Type::Controller: {
            const auto& k = static_cast<const CharacterController&>(*e.collider);
            return SameVec(k.center, f, 0) && SameFloat(k.radius, f, 3) && SameFloat(k.height, f, 4);
        }
        case Entry::Type::Other:
            break;
    }
    return SameFloats(e.collider->shapeFields(), f);
}

inline bool Physics::ShapeCurrent(const Entry& e, const Collider::ShapeFields& fields, uint64_t now) {
    // Most colliders stand still: recompute only when a transform up the chain or a field changed.
    // A shape found current as of the clock now needs no look at its transform until the clock moves.
    return e.shaped && (e.shapedAt == now || e.transform->PoseUnchangedSince(e.shapedAt)) &&
           SameFields(e, fields);
}

inline void Physics::UpdateShape(uint32_t slot) {
    Entry& e = entries_[slot];
    const uint64_t now = world_.poseClock();
    if (ShapeCurrent(e, fields_[slot], now)) {
        e.shapedAt = now;
        return;
    }
    Reshape(slot, now);
}

[[gnu::flatten]] void Physics::Reshape(uint32_t slot, uint64_t now) {
    Entry& e = entries_[slot];
    // The exact type's own functions, not virtual: they inline here, and each shape stays in registers
    // until it is stored (one built on the stack for every type stalled on its fresh stores). Each
    // type reads the pose itself, so it stays in registers too instead of being spilled before the
    // switch; flattened, as an out-of-line WorldPoseOf would hand the pose over through the stack.
    auto place = [&](const WorldShape& shape) {
        bounds_[slot] = shape.bounds();
        shapes_[slot] = shape;
    };
    switch (e.type) {
        case Entry::Type::Box: {
            const auto& b = static_cast<const BoxCollider&>(*e.collider);
            const WorldPose pose = WorldPoseOf(*e.transform);
            StoreFields(fields_[slot], b.center, b.size.x, b.size.y, b.size.z);
            place(b.BoxCollider::ShapeAt(pose));
            break;
        }
        case Entry::Type::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(*e.collider);
            const WorldPose pose = WorldPoseOf(*e.transform);
            StoreFields(fields_[slot], sp.center, sp.radius, 0, 0);
            place(sp.SphereCollider::ShapeAt(pose));
            break;
        }
        case Entry::Type::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(*e.collider);
            const WorldPose pose = WorldPoseOf(*e.transform);
            StoreFields(fields_[slot], k.center, k.radius, k.height, 0);
            place(k.CapsuleCollider::ShapeAt(pose));
            break;
        }
        case Entry::Type::Controller: {
            const auto& k = static_cast<const CharacterController&>(*e.collider);
            const WorldPose pose = WorldPoseOf(*e.transform);
            StoreFields(fields_[slot], k.center, k.radius, k.height, 0);
            place(k.CharacterController::ShapeAt(pose));
            break;
        }
        case Entry::Type::Other: {
            const WorldPose pose = WorldPoseOf(*e.transform);
            fields_[slot] = e.collider->shapeFields();
            place(e.collider->ShapeAt(pose));
            break;
        }
    }
    ++e.shapeVersion;
    e.shaped = true;
    e.shapedAt = now;
}

void Physics::Step() {
    RefreshShapes();
    SortAlongAxis();
    Sweep();
    Diff();
    dropped_.clear();
    for (size_t k = 0; k < events_.size(); ++k) Deliver(events_[k]);
    FinishStep();
}

void Physics::RefreshShapes() {
    // Every few steps, check which floor axis the colliders spread along most.
    const bool checkAxis = axisCheck_ == 0;
    axisCheck_ = (axisCheck_ + 1) % 30;
    float sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
    int active = 0;
    int settled = 0;  // still long enough to join the grids, not in them yet
    // The clock and the list at hand in locals: the flags stored below are bytes, which the compiler
    // must assume alias everything, so it would load both afresh for every entry.
    uint64_t now = world_.poseClock();
    bool regroup = false;  // one left the grids
    Entry* entries = entries_.data();
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        const bool live = e.state == Entry::State::Live;
        // Out of this step unless live, enabled and active; then not still, nor in the grids.
        if (!live || !e.collider->enabled() || !e.object->activeInHierarchy()) {
            regroup |= e.inGrid;
            e.active = e.still = e.wasActive = e.inGrid = false;
            if (live || e.state != Entry::State::Dead || e.release) continue;
            e.release = true;
            ++releasing_;
            // The stand-in dies now, so it reads as destroyed; its memory lasts until the frame ends.
            if (GameObject* g = std::exchange(e.ghostObject, nullptr)) {
                world_.DestroyImmediate(g);
                now = world_.poseClock();
                entries = entries_.data();
            }
            continue;
        }
        const bool trigger = e.collider->isTrigger;
        if (ShapeCurrent(e, fields_[i], now))
            e.shapedAt = now;
        else
            Reshape(static_cast<uint32_t>(i), now);
        const bool still = (int(e.wasActive) & int(trigger == e.wasTrigger) &
                            int(e.shapeVersion == e.steppedVersion) & int(!e.retest)) != 0;
        const bool inGrid = e.inGrid;  // stays only while still
        e.active = true;
        e.trigger = trigger;
        e.still = still;
        if (!still) {
            // Out of the grids, if it was in them: the sweep takes it from now on.
            regroup |= inGrid;
            e.inGrid = false;
            e.stillSteps = 0;
        } else if (!inGrid) {
            e.stillSteps = std::min<uint16_t>(e.stillSteps + 1, kSettleSteps);
            settled += e.stillSteps == kSettleSteps;
        }
        e.wasActive = true;
        e.wasTrigger = trigger;
        e.steppedVersion = e.shapeVersion;
        e.retest = false;
        if (!checkAxis) continue;
        ++active;
        for (int k = 0; k < 3; k += 2) {
            const float mid = 0.5f * (bounds_[i].min[k] + bounds_[i].max[k]);
            sum[k] += mid;
            sumSq[k] += mid * mid;
        }
    }
    regroup_ |= regroup;
    if (++stepsSinceGrids_ >= kStepsBetweenGrids && settled > 0) BuildGrids();
    // Sweep along the wider of the two; switch only when the other is clearly wider.
    if (checkAxis && active > 1) {
        auto spread = [&](int k) { return sumSq[k] / active - (sum[k] / active) * (sum[k] / active); };
        const int other = axis_ == 0 ? 2 : 0;
        if (spread(other) > 1.5f * spread(axis_)) {
            axis_ = other;
            resort_ = true;
        }
    }
}

void Physics::BuildGrids() {
    stepsSinceGrids_ = 0;
    near_.clear();
    ++nearEpoch_;
    for (int trigger = 0; trigger < 2; ++trigger) {
        gridMembers_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.still || e.trigger != bool(trigger) || (!e.inGrid && e.stillSteps < kSettleSteps))
                continue;
            const Aabb& b = bounds_[i];
            const bool finite = std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
                                std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
            if (!finite) continue;  // left to the sweep, which knows what to make of it
            regroup_ |= !e.inGrid;
            e.inGrid = true;
            e.stillSteps = 0;
            gridMembers_.push_back({b, i});
        }
        (trigger ? stillTriggers_ : stillSolids_).Build(gridMembers_);
    }
}

// All slots stand in one order by their keys, as one list sorted anew each step from the last step's
// order would have them (ties keep their order; the sweep takes pairs of triggers the way round it
// finds them). The order is kept in two parts: order_, the slots outside the grids, and gridOrder_,
// the grid members, whose keys do not change while they stay in; rank_ tells where the two interleave.
// A step with no change of membership sorts and places only order_.
void Physics::SortAlongAxis() {
    while (rank_.size() < entries_.size()) {  // new slots join at the end
        order_.push_back({kUnsorted, static_cast<uint32_t>(rank_.size()), false, false, false});
        rank_.push_back(static_cast<uint32_t>(gridOrder_.size()));
    }
    SortKey* order = order_.data();
    const size_t n = order_.size();
    const Entry* entries = entries_.data();
    const Aabb* bounds = bounds_.data();
    const int axis = axis_;
    bool unordered = false;  // a NaN key: only the sort of the whole order gives the same order then
    for (size_t i = 0; i < n; ++i) {
        const uint32_t slot = order[i].slot;
        const Entry& e = entries[slot];
        const float min = e.active ? bounds[slot].min[axis] : kUnsorted;
        order[i] = {min, slot, e.trigger, e.still, e.inGrid};
        unordered |= min != min;
    }
    if (resort_ || regroup_ || unordered || gridUnsorted_) {
        SortAll();
        return;
    }
    // Insertion sort: the order from the last step is nearly right, so this is close to linear.
    auto less = [](const SortKey& a, const SortKey& b) { return a.min < b.min; };
    for (size_t i = 1; i < n; ++i) {
        const SortKey k = order[i];
        size_t j = i;
        for (; j > 0 && less(k, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = k;
    }
    // Each one's place among the grid members: past those of smaller keys, before those of larger,
    // and among those of the same key where it stood. Its last place is nearly right too.
    const SortKey* grid = gridOrder_.data();
    const uint32_t members = static_cast<uint32_t>(gridOrder_.size());
    uint32_t* rank = rank_.data();
    for (size_t i = 0; i < n; ++i) {
        const SortKey k = order[i];
        uint32_t r = rank[k.slot];
        while (r > 0 && k.min < grid[r - 1].min) --r;
        while (r < members && grid[r].min < k.min) ++r;
        rank[k.slot] = r;
    }
}

inline void Physics::RefreshKey(SortKey& k) const {
    const Entry& e = entries_[k.slot];
    k.min = e.active ? bounds_[k.slot].min[axis_] : kUnsorted;
    k.trigger = e.trigger;
    k.still = e.still;
    k.grid = e.inGrid;
}

void Physics::SortAll() {
    // The whole order as of the last step, then sorted and parted anew.
    all_.clear();
    const SortKey* grid = gridOrder_.data();
    size_t g = 0;
    for (const SortKey& k : order_) {
        for (; g < rank_[k.slot]; ++g) all_.push_back(grid[g]);
        all_.push_back(k);
    }
    for (; g < gridOrder_.size(); ++g) all_.push_back(grid[g]);
    for (SortKey& k : all_) RefreshKey(k);
    auto less = [](const SortKey& a, const SortKey& b) { return a.min < b.min; };
    if (std::exchange(resort_, false)) {
        std::sort(all_.begin(), all_.end(), less);
    } else {
        for (size_t i = 1; i < all_.size(); ++i) {
            const SortKey k = all_[i];
            size_t j = i;
            for (; j > 0 && less(k, all_[j - 1]); --j) all_[j] = all_[j - 1];
            all_[j] = k;
        }
    }
    order_.clear();
    gridOrder_.clear();
    regroup_ = false;
    gridUnsorted_ = false;
    for (const SortKey& k : all_) {
        rank_[k.slot] = static_cast<uint32_t>(gridOrder_.size());
        if (!k.grid) {
            order_.push_back(k);
            continue;
        }
        // Grid members' keys are finite, but a NaN elsewhere leaves the order unsorted: placing by
        // keys then fails, and the whole order is sorted each step until it is sorted again.
        if (!gridOrder_.empty() && !(gridOrder_.back().min <= k.min)) gridUnsorted_ = true;
        gridOrder_.push_back(k);
    }
}

[[gnu::always_inline]] inline size_t Physics::CollectOpen(std::vector<Open>& open, const Aabb& b, float min,
                                                          int across, uint32_t* found, size_t count) {
    // Drops what ended before `min` (it cannot touch anything later); what stays overlaps along the
    // sweep axis, so only the other two need a look.
    // Up to the first that ended nothing moves; from there on, what stays closes up the gaps.
    const size_t n = open.size();
    size_t k = 0;
    for (; k < n; ++k) {
        const Open& o = open[k];
        if (o.max < min) break;
        found[count] = o.slot;
        count += size_t(OverlapsAcross(b, o.minY, o.maxY, o.minU, o.maxU, across));
    }
    size_t keep = k;
    for (; k < n; ++k) {
        const Open o = open[k];
        const bool stays = o.max >= min;
        open[keep] = o;
        keep += stays;
        found[count] = o.slot;
        count += size_t(stays) & size_t(OverlapsAcross(b, o.minY, o.maxY, o.minU, o.maxU, across));
    }
    open.resize(keep);
    return count;
}

// Inline where the sweep and the grid look-ups call it, as most of their pairs are settled here in a
// few instructions. Students are upright capsules, and nearly all of their pairs are settled from the
// centres without the full test.
[[gnu::always_inline]] inline void Physics::TestPair(uint32_t a, uint32_t b) {
    // The shapes first: they are at hand where the objects are not.
    const WorldShape& sa = shapes_[a];
    const WorldShape& sb = shapes_[b];
    if (sa.round() && sb.round()) {
        const int settled = UprightRoundsSettled(sa, sb);
        if (settled > 0) AddUnlessRelated(a, b);
        if (settled >= 0) return;
    } else if (sa.round() != sb.round() &&
               (sa.round() ? RoundCentreInsideBox(sa, sb) : RoundCentreInsideBox(sb, sa))) {
        AddUnlessRelated(a, b);  // nearly every student in a room stands in its zone
        return;
    }
    TestShapes(a, b);  // for two round shapes Overlaps is RoundsOverlap
}

[[gnu::always_inline]] inline void Physics::AddUnlessRelated(uint32_t a, uint32_t b) {
    const GameObject& oa = *entries_[a].object;
    const GameObject& ob = *entries_[b].object;
    if (&oa == &ob || Related(oa, ob)) return;
    fresh_.push_back(PairKey(a, b));
}

// Inline in the sweep, its one caller.
[[gnu::always_inline]] inline void Physics::LookUpStill(uint32_t slot, bool trigger, const Aabb& b) {
    if (nearStill_.size() < entries_.size()) nearStill_.resize(entries_.size());
    NearStill& near = nearStill_[slot];
    const bool inside = (int(near.reach.min.x <= b.min.x) & int(near.reach.min.y <= b.min.y) &
                         int(near.reach.min.z <= b.min.z) & int(b.max.x <= near.reach.max.x) &
                         int(b.max.y <= near.reach.max.y) & int(b.max.z <= near.reach.max.z)) != 0;
    if (near.epoch != nearEpoch_ || near.trigger != trigger || !inside) {
        if (near_.size() > kNearRoom / 2) {  // what is in it is mostly outgrown: start over
            near_.clear();
            ++nearEpoch_;
        }
        near.reach = b.Expanded(kNearMargin);
        near.first = static_cast<uint32_t>(near_.size());
        near.epoch = nearEpoch_;
        near.trigger = trigger;
        auto keep = [&](uint32_t other) { near_.push_back(other); };
        stillTriggers_.ForEachOverlapping(near.reach, keep);
        if (trigger) stillSolids_.ForEachOverlapping(near.reach, keep);
        near.count = static_cast<uint32_t>(near_.size()) - near.first;
    }
    // The same pairs the sweep would have found, each tested the same way round: a trigger and a solid
    // with the trigger first, two triggers with the later in the order first. This one (outside the
    // grids) comes before a grid member when no more members than the member's own index precede it.
    const uint32_t place = rank_[slot];
    for (uint32_t i = near.first, end = near.first + near.count; i < end; ++i) {
        const uint32_t other = near_[i];
        const Entry& e = entries_[other];
        if (!e.inGrid || !bounds_[other].Overlaps(b)) continue;  // not in the grid: the sweep has it
        if (!e.trigger)
            TestPair(slot, other);
        else if (!trigger || place <= rank_[other])
            TestPair(other, slot);
        else
            TestPair(slot, other);
    }
}

void Physics::Sweep() {
    // order_ is sorted by the minimum along the axis, so two colliders overlap along it exactly when
    // the later one starts before the earlier one ends. Solid–solid pairs never matter, so only
    // triggers look: back at what is still open, and ahead at the solids that start inside them.
    // Pairs of two still colliders are left to Diff, which carries them over, so still triggers look only at
    // moving colliders. Colliders in the still grids take no part: the moving ones look them up there.
    fresh_.clear();
    openMoving_.clear();
    openStill_.clear();
    if (candidates_.size() < entries_.size()) candidates_.resize(entries_.size());
    uint32_t* found = candidates_.data();
    const int across = axis_ == 0 ? 2 : 0;
    // For each place in order_, the first moving solid and the first solid from there on (n: none).
    const size_t n = order_.size();
    if (nextMovingSolid_.size() < n + 1) nextMovingSolid_.resize(n + 1);
    if (nextSolid_.size() < n + 1) nextSolid_.resize(n + 1);
    uint32_t* nextMovingSolid = nextMovingSolid_.data();
    uint32_t* nextSolid = nextSolid_.data();
    nextMovingSolid[n] = nextSolid[n] = static_cast<uint32_t>(n);
    for (size_t pos = n; pos-- > 0;) {
        const SortKey k = order_[pos];
        const bool solid = k.min != kUnsorted && !k.trigger;
        nextSolid[pos] = solid ? static_cast<uint32_t>(pos) : nextSolid[pos + 1];
        nextMovingSolid[pos] = solid && !k.still ? static_cast<uint32_t>(pos) : nextMovingSolid[pos + 1];
    }
    for (size_t pos = 0; pos < n; ++pos) {
        const SortKey k = order_[pos];
        if (k.min == kUnsorted) break;
        const uint32_t slot = k.slot;
        const Aabb& b = bounds_[slot];
        const float max = b.max[axis_];
        const Open self{max, slot, b.min.y, b.max.y, b.min[across], b.max[across]};
        if (!k.still) LookUpStill(slot, k.trigger, b);
        std::vector<Open>& own = k.still ? openStill_ : openMoving_;
        if (!k.trigger) {
            own.push_back(self);
            continue;
        }
        size_t count = CollectOpen(openMoving_, b, k.min, across, found, 0);
        if (!k.still && !openStill_.empty()) count = CollectOpen(openStill_, b, k.min, across, found, count);
        if (k.still) {  // only the moving solids ahead matter, and they are few
            for (size_t ahead = nextMovingSolid[pos + 1]; ahead < n; ahead = nextMovingSolid[ahead + 1]) {
                const SortKey next = order_[ahead];
                if (next.min > max) break;
                found[count] = next.slot;
                count += size_t(OverlapsAcross(b, bounds_[next.slot], across));
            }
        } else {
            for (size_t ahead = nextSolid[pos + 1]; ahead < n; ahead = nextSolid[ahead + 1]) {
                const SortKey next = order_[ahead];
                if (next.min > max) break;
                found[count] = next.slot;
                count += size_t(OverlapsAcross(b, bounds_[next.slot], across));
            }
        }
        for (size_t i = 0; i < count; ++i) TestPair(slot, found[i]);
        own.push_back(self);
    }
}

void Physics::TestShapes(uint32_t a, uint32_t b) {
    if (Overlaps(shapes_[a], shapes_[b])) AddUnlessRelated(a, b);
}

void Physics::Diff() {
    // contacts_ (the last step's) and fresh_ (this step's pairs with a moving side), both sorted, are
    // walked together. A pair of two still colliders carries over: they have the shapes, places in the
    // hierarchy and trigger flags they had, so they touch now exactly when they touched then. Any other
    // pair of the last step touches now when the sweep found it again. Exits first, then enters, each
    // in pair order.
    std::sort(fresh_.begin(), fresh_.end());
    events_.clear();
    current_.clear();
    entering_.clear();
    const size_t n = fresh_.size();
    size_t j = 0;
    for (uint64_t p : contacts_) {
        for (; j < n && fresh_[j] < p; ++j) {
            current_.push_back(fresh_[j]);
            entering_.push_back(fresh_[j]);
        }
        if (j < n && fresh_[j] == p) {
            current_.push_back(p);
            ++j;
        } else if (entries_[FirstOf(p)].still && entries_[SecondOf(p)].still) {
            current_.push_back(p);
        } else {
            events_.push_back({p, false});
        }
    }
    for (; j < n; ++j) {
        current_.push_back(fresh_[j]);
        entering_.push_back(fresh_[j]);
    }
    for (uint64_t p : entering_) events_.push_back({p, true});
    contacts_.swap(current_);
}

bool Physics::StillTouching(uint32_t slot) const {
    const Entry& e = entries_[slot];
    return e.state == Entry::State::Live && e.collider->isActiveAndEnabled();
}

void Physics::Deliver(const Event& ev) {
    const uint32_t a = FirstOf(ev.pair), b = SecondOf(ev.pair);
    if (ev.enter && (!StillTouching(a) || !StillTouching(b))) {
        dropped_.push_back(ev.pair);
        // Not in the contacts now, though the two may still touch: the next step looks at them again.
        entries_[a].retest = true;
        entries_[b].retest = true;
        return;
    }
    // Read entries_ afresh around each call: callbacks may add colliders and grow it.
    auto argument = [&](uint32_t s) {
        return entries_[s].release ? entries_[s].ghost : entries_[s].collider;
    };
    Collider* colliderB = argument(b);
    if (GameObject* receiver = entries_[a].owner.Get(); receiver && colliderB)
        Notify(*receiver, *colliderB, ev.enter);
    Collider* colliderA = argument(a);
    if (GameObject* receiver = entries_[b].owner.Get(); receiver && colliderA)
        Notify(*receiver, *colliderA, ev.enter);
}

void Physics::Notify(GameObject& receiver, Collider& other, bool enter) {
    // A component added by a callback here waits for the next event.
    const auto& components = receiver.components();
    const size_t n = components.size();
    for (size_t i = 0; i < n && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

void Physics::FinishStep() {
    if (!dropped_.empty()) {  // both lists are sorted
        size_t keep = 0, j = 0;
        for (uint64_t p : contacts_) {
            while (j < dropped_.size() && dropped_[j] < p) ++j;
            if (j < dropped_.size() && dropped_[j] == p) continue;
            contacts_[keep++] = p;
        }
        contacts_.resize(keep);
    }
    for (size_t i = 0; releasing_ > 0 && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.state != Entry::State::Dead || !e.release) continue;
        e = Entry{};
        freeSlots_.push_back(static_cast<uint32_t>(i));
        --releasing_;
    }
}

// --- queries -------------------------------------------------------------------------------------

namespace {
// [m] A query batch holds what lies this close to its reach, and lets its mover go kRideLimit in all
// (summed over its moves, along the axis of each that goes furthest); the rest covers rounding.
constexpr float kRideSlack = 0.25f;
constexpr float kRideLimit = 0.2f;

// Bounds test with early exits: nearly every collider a query looks at lies far off along x or z, so
// the first test or two settle it (the step's branch-free Aabb::Overlaps always pays for all six).
inline bool BoundsMeet(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.z <= b.max.z && b.min.z <= a.max.z &&
           a.min.y <= b.max.y && b.min.y <= a.max.y;
}
}  // namespace

bool Physics::Eligible(const Entry& e, LayerMask mask, bool includeTriggers) const {
    if (e.state != Entry::State::Live) return false;
    const Collider& c = *e.collider;
    // The collider's own flags first (most colliders are triggers, and queries mostly skip those),
    // then its object's layer and activity.
    if ((!includeTriggers && c.isTrigger) || !c.enabled()) return false;
    const GameObject& o = *e.object;
    return mask.Contains(o.layer) && o.activeInHierarchy();
}

template <class Visit>
inline void Physics::ForEachEligible(LayerMask mask, bool includeTriggers, const Collider* skip,
                                     const Aabb* region, Visit&& visit) {
    // Every collider is looked at, unless the open batch answers: any may have moved, changed or been
    // switched since the step. Shapes are brought up to date as UpdateShape does, with the clock read
    // once: nothing here moves.
    const uint64_t now = world_.poseClock();
    Entry* const entries = entries_.data();
    auto look = [&](uint32_t i) {
        Entry& e = entries[i];
        if (!Eligible(e, mask, includeTriggers) || e.collider == skip) return;
        if (e.shaped && (e.shapedAt == now || e.transform->PoseUnchangedSince(e.shapedAt)) &&
            SameFields(e, fields_[i]))
            e.shapedAt = now;
        else
            Reshape(i, now);
        visit(i, e);
    };
    if (const std::vector<uint32_t>* only = region ? BatchFor(*region, mask, includeTriggers) : nullptr) {
        for (uint32_t i : *only) look(i);
        return;
    }
    const uint32_t n = static_cast<uint32_t>(entries_.size());  // no collider comes or goes in here
    for (uint32_t i = 0; i < n; ++i) look(i);
}

Physics::QueryBatch Physics::BatchNear(const Aabb& reach, LayerMask mask, const Transform& mover) {
    batch_.open = false;
    batch_.slots.clear();
    // Those near enough to reach it before the mover has gone kRideLimit: what rides along with it
    // (its parts, wherever they are) moves as far as it does.
    const Aabb near = reach.Expanded(kRideSlack);
    ForEachEligible(mask, false, nullptr, nullptr, [&](uint32_t i, const Entry&) {
        if (BoundsMeet(bounds_[i], near)) batch_.slots.push_back(i);
    });
    batch_.open = true;
    batch_.reach = reach;
    batch_.mask = mask;
    batch_.mover = &mover;
    batch_.travelled = 0;
    batch_.poseClock = world_.poseClock();
    batch_.shapeClock = world_.shapeClock();
    batch_.partChanges = world_.partChanges();
    return QueryBatch(this);
}

const std::vector<uint32_t>* Physics::BatchFor(const Aabb& region, LayerMask mask,
                                               bool includeTriggers) const {
    const Batch& b = batch_;
    // Left out were the colliders that were not eligible then, and those away from the reach: they
    // still are while no pose but the mover's changed and nothing came, went or was switched.
    if (!b.open || includeTriggers || (mask.bits & ~b.mask.bits) != 0) return nullptr;
    if (world_.poseClock() != b.poseClock || world_.shapeClock() != b.shapeClock ||
        world_.partChanges() != b.partChanges)
        return nullptr;
    const bool inside = b.reach.min.x <= region.min.x && b.reach.min.y <= region.min.y &&
                        b.reach.min.z <= region.min.z && region.max.x <= b.reach.max.x &&
                        region.max.y <= b.reach.max.y && region.max.z <= b.reach.max.z;
    return inside ? &b.slots : nullptr;
}

void Physics::MoverMoved(const Transform& mover, uint64_t before, Vec3 by) {
    // Only the mover and what hangs below it changed, by `by`; once they may have gone far enough to
    // reach the reach from outside what the batch holds, it holds too little.
    if (!batch_.open || &mover != batch_.mover || before != batch_.poseClock) return;
    const Vec3 a = glm::abs(by);
    batch_.travelled += std::max({a.x, a.y, a.z});
    if (batch_.travelled <= kRideLimit)
        batch_.poseClock = world_.poseClock();
    else
        batch_.open = false;
}

int Physics::Overlap(const WorldShape& query, LayerMask mask, std::vector<Collider*>& out,
                     bool includeTriggers) {
    out.clear();
    const Aabb region = query.bounds();
    ForEachEligible(mask, includeTriggers, nullptr, &region, [&](uint32_t i, const Entry& e) {
        if (BoundsMeet(bounds_[i], region) && Overlaps(query, shapes_[i])) out.push_back(e.collider);
    });
    return static_cast<int>(out.size());
}

int Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                           bool includeTriggers) {
    return Overlap(WorldShape::Sphere(center, radius), mask, out, includeTriggers);
}

int Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                        std::vector<Collider*>& out, bool includeTriggers) {
    return Overlap(WorldShape::Box(center, glm::mat3_cast(glm::normalize(rotation)), glm::abs(halfExtents)),
                   mask, out, includeTriggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                      bool includeTriggers) {
    const float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance >= 0)) return false;
    const Vec3 dir = direction / len;
    float best = maxDistance;
    bool found = false;
    ForEachEligible(mask, includeTriggers, nullptr, nullptr, [&](uint32_t i, const Entry& e) {
        float t;
        Vec3 normal;
        if (RaycastShape(shapes_[i], origin, dir, best, t, normal) && (!found || t < best)) {
            found = true;
            best = t;
            hit.collider = e.collider;
            hit.distance = t;
            hit.point = origin + dir * t;
            hit.normal = normal;
        }
    });
    return found;
}

void Physics::GatherSolids(const Aabb& region, LayerMask mask, const Collider& self,
                           std::vector<WorldShape>& out) {
    out.clear();
    const Transform& own = self.transform();
    ForEachEligible(mask, false, &self, &region, [&](uint32_t i, const Entry& e) {
        // Its own parts never block it.
        if (BoundsMeet(bounds_[i], region) && !e.transform->IsChildOf(own)) out.push_back(shapes_[i]);
    });
}
