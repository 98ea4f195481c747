// The world: every scene object, the frame phases, the engine services and scene loading.
//
// Cost per frame: one virtual call per active component with a Tick (LateTick) of its own, plus a bit
// test per 64 components; services add their own cost. Measured (callgrind, whole school with 60
// students, ~160 ticking components): the tick loops ~5.6k instructions a frame (the default Tick
// and LateTick live out of line, so no test for them before each call); a service lookup
// (GetOrCreate) is a few loads.
// Nothing allocates in a steady frame: the tick list, the queues and the scratch lists keep their
// capacity, and copies made and destroyed every few frames come from the template pool (Spawn).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scratch_lists.h"
#include "platform/scene/template_pool.h"
#include "platform/time.h"

class World;

/// The steps of one frame, in order.
enum class FramePhase {
    Input,
    Tick,
    Routines,
    Tweens,
    Physics,
    Navigation,
    LateTick,
    EndOfFrame,
    Destroy,
    Render
};
constexpr int kFramePhaseCount = 10;
const char* FramePhaseName(FramePhase p);

/// An engine service owned by the world (routines, tweens, physics, ...). Created on first use by
/// World::GetOrCreate<T>(); it hooks itself into the phases it needs from its constructor.
class Service {
public:
    virtual ~Service() = default;
    virtual void RunPhase(FramePhase) {}
    /// A component stopped being active and enabled.
    virtual void OnComponentDisabled(Component&) {}
    /// A component is being destroyed (after OnDestroy); Refs to it already read null.
    virtual void OnComponentDestroyed(Component&) {}
};

/// A stored object tree that Instantiate copies. Holds a prototype in the world's template store.
struct Template {
    Ref<GameObject> prototype;
    explicit operator bool() const { return static_cast<bool>(prototype); }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects ---------------------------------------------------------------------------------
    /// A new empty object, active, at the origin of `parent` (or at the scene root).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Copies `source` and its subtree under `parent`; every Ref inside the copy that pointed into the
    /// source now points at the matching copy. The copy keeps the source's local pose.
    GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// A copy like Instantiate's, from the source's template pool: no allocation once the pool has its
    /// size (TemplatePool says what a reused copy keeps and loses). Destroying the copy gives it back.
    /// Game code that makes short-lived copies (effects, pick-ups, money) spawns them.
    GameObject* Spawn(const GameObject& source, Transform* parent = nullptr);
    GameObject* Spawn(const Template& t, Transform* parent = nullptr);
    /// The same, placed at a world pose before it wakes.
    GameObject* Spawn(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
    TemplatePool& pool() { return pool_; }
    const TemplatePool& pool() const { return pool_; }
    /// Deferred: the object lives on until the end of this frame (or until `delay` game seconds have
    /// passed), then it and its subtree are destroyed. Destroying it again does nothing.
    void Destroy(GameObject* object, float delay = 0);
    /// At once: callbacks run and Refs read null before this returns; memory goes at the end of the frame.
    void DestroyImmediate(GameObject* object);
    /// Removes one component at the end of the frame.
    void Destroy(Component* component);
    void KeepAcrossLoads(GameObject* root);

    const std::vector<GameObject*>& roots() const { return roots_; }
    /// An object by path from the scene root ("House/Kitchen/Table"), active or not; null if none.
    GameObject* Find(std::string_view path) const;
    /// Every component of type T that is active and enabled, in creation order. Allocates its result.
    template <class T>
    std::vector<T*> FindAll() const;
    /// Every live object (including inactive ones, excluding the template store), creation order.
    template <class F>
    void ForEachObject(F&& f) const;
    size_t objectCount() const { return objects_.size(); }

    // --- templates ---------------------------------------------------------------------------------
    /// The hidden, inactive parent of every prototype. Prototypes never run.
    Transform& templateStore() { return templateStore_->transform(); }
    /// A template by asset name, loaded once through the template loader and kept across scene loads.
    Template FindTemplate(const std::string& name);
    using TemplateLoader = std::function<GameObject*(World&, const std::string& name)>;
    void SetTemplateLoader(TemplateLoader loader) { templateLoader_ = std::move(loader); }

    // --- building ----------------------------------------------------------------------------------
    /// While building, creating objects and adding components runs no callbacks; EndBuild runs
    /// on-create/on-enable of each given subtree (the loader builds whole scenes this way).
    void BeginBuild() { ++buildDepth_; }
    void EndBuild(const std::vector<GameObject*>& builtRoots);
    bool building() const { return buildDepth_ > 0; }

    // --- scenes ------------------------------------------------------------------------------------
    /// Scene names by build index (from assets/scenes/index.json).
    void SetSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    using SceneLoader = std::function<bool(World&, const std::string& name, std::string& error)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    /// At the end of this frame: destroys every object not kept across loads and loads the scene.
    /// False (with one warning) when the index is not in the list.
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    /// Loads at once (start-up). False with `error` set when the loader fails.
    bool LoadSceneNow(const std::string& name, std::string& error);
    const std::string& sceneName() const { return sceneName_; }
    /// Layer names by number (from the project settings); -1 from LayerOf when unknown.
    void SetLayerNames(std::vector<std::string> names) { layerNames_ = std::move(names); }
    const std::vector<std::string>& layerNames() const { return layerNames_; }
    int LayerOf(std::string_view name) const;
    int sceneIndex() const;
    /// A load failed during play; the runner stops with this message.
    const std::string& fatalError() const { return fatalError_; }

    // --- services and frames -----------------------------------------------------------------------
    template <class S>
    /// The service of type S, made on first use: services need no set-up order. A few loads once made:
    /// every service type has a slot of its own (the same in every world), so the lookup compares no
    /// type names.
    S& GetOrCreate();
    void AddPhaseHook(FramePhase phase, Service* service);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    /// One frame: every phase in order. `realDt` is the real duration (headless runs pass dt).
    void Frame(float dt, float realDt);
    /// Counts changes of transforms' local poses and parents (Transform::PoseUnchangedSince).
    uint64_t poseClock() const { return poseClock_; }
    /// Counts the changes of the scene's shape that can reach anywhere: objects and components made or
    /// destroyed. While it stands still and no part change (below) happens, every path finds what it
    /// found and every object keeps its place in ForEachObject. Not counted: names changed in place and
    /// SetSiblingIndex (game code does both only to what it made in the same frame).
    uint64_t shapeClock() const { return shapeClock_; }
    /// Counts the changes confined to one object, its part, and what hangs below it: a move under another
    /// parent, a switch on or off (SetParent and SetActive both pass through here), a pooled copy spawned
    /// or given back whole. Every other object keeps its place in ForEachObject, under its parent and on
    /// or off, so a path finds something else only if it names the part or something below it.
    /// PartChange(n) is the part of the n-th one (from 0); null once the part went back to its pool
    /// again, or when the change is older than the last kPartChangesKept.
    uint64_t partChanges() const { return partChanges_; }
    const GameObject* PartChange(uint64_t n) const;
    static constexpr uint64_t kPartChangesKept = 64;
    /// Milliseconds spent in each phase, summed over every frame so far.
    const std::array<double, kFramePhaseCount>& phaseMilliseconds() const { return phaseMs_; }

    /// Delayed calls by method name (Component::Invoke).
    void ScheduleCall(Component& target, std::string_view method, float delay);

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class TemplatePool;

    GameObject* NewObject(std::string name, Transform* parent);
    void ShapeChanged() { ++shapeClock_; }
    void PartChanged(const GameObject& part);
    void Register(Component* c);
    void RefreshActive(GameObject& root);
    void UpdateActiveFlags(GameObject& root, std::vector<GameObject*>& activated,
                           std::vector<GameObject*>& deactivated);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void RunActivation(const std::vector<GameObject*>& subtree);
    /// On-create/on-enable of every subtree waiting in scratch_ (what EndBuild and Spawn wake).
    void ActivateBuilt();
    /// Puts a copy taken from the pool under `parent` (or at the root), at `pose` when given, and wakes it.
    GameObject* Wake(GameObject* copy, Transform* parent, const std::pair<Vec3, Quat>* pose);
    /// The template's prototype, or null with a warning naming `caller`.
    static GameObject* PrototypeOf(const Template& t, const char* caller);
    /// Tag, layer, active flag and local pose (not the name, which a copy may already hold).
    static void CopyObjectFields(GameObject& to, const GameObject& from);
    void UpdateEnabledState(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void FlushDestroys();
    void ReclaimMemory();
    void RunTickPhase();
    void RunLateTickPhase();
    /// Keeps `c`'s bits in the tick sets in step with its state (set while active and enabled).
    void UpdateTickBits(const Component& c);
    void RebuildTickBits();
    /// Calls `late ? LateTick : Tick` on every started, active and enabled component whose bit is set,
    /// in creation order.
    template <bool late>
    void TickMarked(std::vector<uint64_t>& bits);
    void RunServices(FramePhase phase);
    /// The slot of service type S in servicesBySlot_, handed out at its first lookup in any world.
    template <class S>
    static size_t ServiceSlot() {
        static const size_t slot = NewServiceSlot();
        return slot;
    }
    static size_t NewServiceSlot();
    Service& AddService(size_t slot, std::unique_ptr<Service> service);
    void RunDelayedCalls();
    uint32_t CallName(std::string_view method);
    /// Room in the root list for every object there is, so waking pooled copies at the root never grows it.
    void ReserveRoots();
    void PerformSceneLoad();
    void UnloadScene();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    GameObject* templateStore_ = nullptr;
    GameObject* poolStore_ = nullptr;  // hidden parent of the idle pooled copies
    TemplatePool pool_{*this};
    std::vector<Component*> components_;  // tick order; null where removed, compacted at frame end
    // One bit per slot of components_: set while the component is active and enabled and not known to
    // lack its own Tick (LateTick), so the tick phases skip the many components that never tick.
    std::vector<uint64_t> tickBits_, lateTickBits_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startScratch_;
    struct PendingDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    struct DelayedCall {
        Ref<Component> target;
        uint32_t method;  // index in callNames_
        double at;
    };
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedCall> dueCalls_;
    std::vector<std::string> callNames_;  // every method name ever scheduled, kept so calls copy no text
    std::vector<std::unique_ptr<Service>> services_;  // creation order
    std::vector<Service*> servicesBySlot_;            // by ServiceSlot<S>(); null: not made in this world
    std::array<std::vector<Service*>, kFramePhaseCount> phaseHooks_;
    std::array<double, kFramePhaseCount> phaseMs_{};
    std::vector<std::pair<std::string, Template>> templates_;
    TemplateLoader templateLoader_;
    std::vector<std::string> sceneList_;
    std::vector<std::string> layerNames_;
    SceneLoader sceneLoader_;
    std::string sceneName_;
    std::string pendingScene_;
    std::string fatalError_;
    Clock clock_;
    Random random_;
    uint64_t poseClock_ = 0;
    uint64_t shapeClock_ = 0;
    uint64_t partChanges_ = 0;
    std::array<Ref<GameObject>, kPartChangesKept> changedParts_;  // by change number, wrapping
    int buildDepth_ = 0;
    bool inTickPhase_ = false;
    bool componentsDirty_ = false;
    bool tearingDown_ = false;                  // the destructor runs: pooled copies die with the rest
    std::vector<GameObject*> scratch_;          // built subtrees waiting for the outermost EndBuild
    static constexpr size_t kScratchDepth = 6;  // activations nest this deep before a list is added
    ScratchLists<GameObject*> objectLists_;     // lists of objects for (possibly nested) frame work
    ScratchLists<Ref<Component>> componentLists_;
};

template <class T>
std::vector<T*> World::FindAll() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c && c->alive() && c->isActiveAndEnabled())
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class F>
void World::ForEachObject(F&& f) const {
    for (auto& o : objects_)
        if (o && o->alive() && !o->isPrototype_) f(*o);
}

template <class S>
S& World::GetOrCreate() {
    const size_t slot = ServiceSlot<S>();
    if (slot < servicesBySlot_.size())
        if (Service* s = servicesBySlot_[slot]) [[likely]]
            return static_cast<S&>(*s);
    // Made before it is filed: a constructor that makes other services files them first, as before.
    return static_cast<S&>(AddService(slot, std::make_unique<S>(*this)));
}
