// Physics: trigger contacts between colliders, overlap and ray queries, and the solids character
// controllers walk against. Include this one header for all of the engine's physics.
// Cost: per step O(colliders + touching pairs). Every collider's shape is checked (a few ns when
// unchanged) and rebuilt only when it moved or changed. Colliders still for 8 steps are filed in floor
// grids (built anew at most every 30 steps while more settle, ~15 µs); each moving collider tests the
// filed ones near it from its own short list, found again once it leaves a 0.2 m margin, and a
// sort-and-sweep along the longer floor axis pairs the rest. Pairs of two colliders unchanged since the
// last step carry over. Pairs of upright capsules and spheres (students) are mostly settled from their
// centres without the full segment test, and shapes are stored without a copy through the stack
// (which stalled on fresh stores). bench_physics medians: ~19 µs for 500 colliders with 60 moving triggers
// (was 26), ~5.5 µs when nothing moves (was 9), ~12 µs for a school frame with its queries (was 16); the
// whole school with 60 students spends ~112k instructions a frame here (was ~172k, then ~119k, callgrind). No
// allocation once its lists have grown. Queries are O(colliders), ~5–10 ns each.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/layer_mask.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/geometry.h"
#include "platform/physics/still_grid.h"
#include "platform/scene/scene.h"

inline constexpr LayerMask kAllLayers{0xffffffffu};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};      ///< Unit normal of the surface hit.
    float distance = 0;  ///< From the ray's origin. [m]
};

class Physics : public Service {
public:
    explicit Physics(World& world);

    /// One step: this step's touching pairs against the last step's, then exits, then enters (see the
    /// notes at the end). The world runs it in the physics phase.
    void Step();

    /// Active, enabled colliders on layers in `mask` that touch the sphere. Clears `out` first.
    int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                      bool includeTriggers);
    /// The same for an oriented box of half extents `halfExtents` [m].
    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask, std::vector<Collider*>& out,
                   bool includeTriggers);
    /// The nearest collider the ray meets within maxDistance [m]; shapes holding the origin are skipped.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 bool includeTriggers = false);

    // Queries look at every collider, cheapest tests first (its flags, then its object's layer and
    // activity, then its kept shape). A batch looks at them once for a run of queries near one place:
    // the player's two probes and two moves cost ~13.7k instructions a frame in the whole school with 60
    // students, its animations lookup included (was 32.8k; callgrind).

    /// While it lives, Physics answers queries without triggers, on layers of its mask and inside its
    /// reach, from the colliders that could touch the reach when it began: one look at every collider
    /// for a run of queries near one place instead of one per query. See QueryBatch below.
    class QueryBatch;
    [[nodiscard]] QueryBatch BatchNear(const Aabb& reach, LayerMask mask, const Transform& mover);

    /// Colliders created and not destroyed, active or not.
    int colliderCount() const { return liveCount_; }
    /// Pairs touching as of the last step.
    int contactCount() const { return static_cast<int>(contacts_.size()); }

    void RunPhase(FramePhase phase) override;
    void OnComponentDestroyed(Component& c) override;

private:
    friend class Collider;
    friend class CharacterController;

    struct Entry {
        enum class State : uint8_t { Free, Live, Dead };
        // Which collider type, so the checks for a changed shape read its fields without a virtual call.
        enum class Type : uint8_t { Box, Sphere, Capsule, Controller, Other };
        Collider* collider = nullptr;  // live; when dead, valid memory only until the frame ends
        Ref<GameObject> owner;         // its components receive the events
        GameObject* object = nullptr;  // the same, at hand while the collider lives
        const Transform* transform = nullptr;
        GameObject* ghostObject = nullptr;
        Collider* ghost = nullptr;  // stands in for a destroyed collider in its exits
        State state = State::Free;
        Type type = Type::Other;
        bool release = false;   // destroyed before this step: exits go out now, then the slot is freed
        bool shaped = false;    // shapes_ and fields_ hold its shape
        uint64_t shapedAt = 0;  // the world's pose clock when the shape was last found current
        bool active = false;
        bool trigger = false;
        // Still: active and a trigger or not as at the last step, its shape not recomputed since. A pair
        // of still colliders touches exactly when it did at the last step, so the sweep skips such pairs
        // and the step carries them over from the last contacts.
        bool still = false;
        bool wasActive = false;
        bool wasTrigger = false;
        bool retest = false;  // an enter of its was dropped: its pairs are looked at afresh
        // Filed in the still grids at their last build and still ever since, so the sweep passes it by:
        // the moving colliders look it up in the grids instead.
        bool inGrid = false;
        uint16_t stillSteps = 0;      // steps in a row it has been still, while not in the grids
        uint32_t shapeVersion = 0;    // counts recomputed shapes
        uint32_t steppedVersion = 0;  // shapeVersion as of the last step
    };
    struct SortKey {
        float min;
        uint32_t slot;
        bool trigger;  // entries_[slot].trigger, at hand for the sweep
        bool still;    // entries_[slot].still
        bool grid;     // entries_[slot].inGrid
    };
    struct Open {  // a collider whose extent along the sweep axis has not ended yet
        float max;
        uint32_t slot;
        float minY, maxY, minU, maxU;  // its bounds across the sweep axis, read in turn with the rest
    };
    struct Event {
        uint64_t pair;
        bool enter;
    };
    // What a moving collider found in the still grids around its bounds grown by a margin: while its
    // bounds stay inside and the grids keep their members, the near members are among these.
    struct NearStill {
        Aabb reach;
        uint32_t first = 0, count = 0;  // in near_
        uint32_t epoch = 0;             // nearEpoch_ when found; 0: never
        bool trigger = false;           // a trigger looks for solids too
    };

    void Register(Collider& c);
    /// Brings shapes_[slot] and bounds_[slot] up to the collider's pose and fields now. Colliders whose
    /// transforms did not change keep their shape without a look at their pose.
    void UpdateShape(uint32_t slot);
    void Reshape(uint32_t slot, uint64_t now);
    void RefreshShapes();
    void BuildGrids();
    void SortAlongAxis();
    void Sweep();
    void LookUpStill(uint32_t slot, bool trigger, const Aabb& b);
    size_t CollectOpen(std::vector<Open>& open, const Aabb& b, float min, int across, uint32_t* found,
                       size_t count);
    void TestPair(uint32_t a, uint32_t b);
    void Diff();
    void Deliver(const Event& e);
    void Notify(GameObject& receiver, Collider& other, bool enter);
    void FinishStep();
    bool StillTouching(uint32_t slot) const;
    bool InContact(uint32_t slot) const;
    void MakeGhost(uint32_t slot);
    int Overlap(const WorldShape& query, LayerMask mask, std::vector<Collider*>& out, bool includeTriggers);
    bool Eligible(const Entry& e, LayerMask mask, bool includeTriggers) const;
    /// Calls visit(slot, entry) for each eligible collider but `skip`, in slot order, its shape current.
    /// Only those the batch holds when it answers for `region` (null: never).
    template <class Visit>
    void ForEachEligible(LayerMask mask, bool includeTriggers, const Collider* skip, const Aabb* region,
                         Visit&& visit);
    static bool SameFields(const Entry& e, const Collider::ShapeFields& fields);
    void GatherSolids(const Aabb& region, LayerMask mask, const Collider& self, std::vector<WorldShape>& out);

    World& world_;
    std::vector<Entry> entries_;  // by slot
    std::vector<WorldShape> shapes_;
    std::vector<Collider::ShapeFields> fields_;  // what shapes_ were made from besides the pose
    std::vector<Aabb> bounds_;
    std::vector<uint32_t> freeSlots_;
    std::vector<SortKey> order_;                // every slot, sorted by its bounds' minimum along axis_
    std::vector<Open> openMoving_, openStill_;  // triggers and solids, apart by whether they are still
    std::vector<uint32_t> candidates_;
    std::vector<uint32_t> nextMovingSolid_, nextSolid_, placeOf_;  // the sweep's scratch
    StillGrid stillTriggers_, stillSolids_;
    std::vector<StillGrid::Member> gridMembers_;  // BuildGrids' scratch
    std::vector<NearStill> nearStill_;            // by slot
    std::vector<uint32_t> near_;
    uint32_t nearEpoch_ = 1;  // counts grid builds and clearings of near_
    int stepsSinceGrids_ = 0;
    std::vector<uint64_t> contacts_, current_, fresh_, entering_, dropped_;
    std::vector<Event> events_;
    std::vector<WorldShape> solids_;  // character controllers' scratch

    // The open query batch (BatchNear): the world's clocks when it began or its mover last moved
    // itself, and the slots that could touch its reach then, in slot order.
    struct Batch {
        bool open = false;
        Aabb reach;
        LayerMask mask;
        const Transform* mover = nullptr;
        float travelled = 0;  // [m] by the mover since it began
        uint64_t poseClock = 0, shapeClock = 0, partChanges = 0;
        std::vector<uint32_t> slots;
    };
    Batch batch_;
    /// The batch's slots when they answer a query over `region` exactly as every collider would; null
    /// when every collider must be looked at.
    const std::vector<uint32_t>* BatchFor(const Aabb& region, LayerMask mask, bool includeTriggers) const;
    /// CharacterController::Move moved `mover` by `by` [m], reading the pose clock `before` just before.
    void MoverMoved(const Transform& mover, uint64_t before, Vec3 by);
    int axis_ = 0;  // 0 (x) or 2 (z)
    bool resort_ = false;
    int axisCheck_ = 0;
    int liveCount_ = 0;
    int releasing_ = 0;  // slots whose release RefreshShapes began: FinishStep frees them
};

/// A run of queries near one place, by one caller that changes nothing between them but the pose of
/// the batch's mover, which it moves through CharacterController::Move (the player's probes and moves
/// of a frame), and not far (0.2 m in all; the colliders under it ride along). Any other
/// pose change, a collider made or destroyed, an object switched on or off or moved under another
/// parent, and the queries look at every collider again; so do queries outside the reach, with
/// triggers, or on other layers. The colliders it holds are looked at afresh by every query; those
/// it left out are not, so their fields, layers and flags must not change while it lives.
class Physics::QueryBatch {
public:
    QueryBatch(QueryBatch&& other) noexcept : physics_(other.physics_) { other.physics_ = nullptr; }
    QueryBatch(const QueryBatch&) = delete;
    QueryBatch& operator=(const QueryBatch&) = delete;
    QueryBatch& operator=(QueryBatch&&) = delete;
    ~QueryBatch() {
        if (physics_) physics_->batch_.open = false;
    }

private:
    friend class Physics;
    explicit QueryBatch(Physics* physics) : physics_(physics) {}
    Physics* physics_;
};

/// Registers the collider and character controller types with the reflection registry.
void RegisterPhysicsTypes();

// Notes
// - Contacts: a pair counts when at least one side is a trigger (trigger–trigger included), the two
//   colliders sit on different objects and neither object is the other's ancestor, and the shapes touch.
//   Only active, enabled colliders touch, so disabling a collider, deactivating or destroying its object,
//   resizing it or moving it by its transform all show up at the next step.
// - Delivery: every component of each side's object that is active and enabled at the moment of the
//   call gets OnTriggerExit / OnTriggerEnter with the other side's collider, one side after the other
//   (the collider registered first, as a rule, goes first). A component switched off or destroyed by an
//   earlier callback gets nothing more. An enter
//   whose collider stopped touching before its turn (switched off by an earlier callback) is dropped, and
//   then no exit follows.
// - Destroyed colliders: the surviving side gets the exit at the next step. By then the world has freed
//   the collider, so the exit passes a stand-in: a dead copy (alive() false, Refs to it null) of the same
//   type and fields on a dead copy of its object (name, tag, layer, last world pose). The stand-in's
//   memory stays valid until the end of that frame.
