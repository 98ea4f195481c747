// Component: a behaviour on a scene object, with the lifecycle callbacks the world calls.
//
// Order, per component: OnCreate once, when its object first becomes active in the hierarchy (at
// creation for an active object); OnEnable/OnDisable on every change of "active and enabled";
// FirstTick once, at the start of the tick phase of the first frame it is active and enabled;
// Tick every frame; LateTick after navigation; OnDestroy once when destroyed (only if OnCreate ran).
#pragma once

#include <string_view>

#include "platform/scene/ref.h"

class Collider;
class GameObject;
class Routine;
class RoutineHandle;
class Transform;
class World;
struct Clock;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies fields, not engine state
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const Clock& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    /// Runs `routine` at once to its first wait. Always returns a handle, also when it finished already.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops the routine if it still runs; stopping a finished one does nothing. Clears the handle.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    /// Calls the bound method `method` (no argument) after `delay` game seconds, through the registry.
    /// Several calls stack; a destroyed component drops its pending calls.
    void Invoke(std::string_view method, float delay);

protected:
    /// Copies fields, not engine state, like the copy constructor; the template pool resets a reused
    /// copy with it (through each type's own assignment).
    Component& operator=(const Component& other);

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void FirstTick() {}
    /// Components without their own Tick (or LateTick) cost nothing per frame: the first call of this
    /// default tells the world to stop calling it. An override never calls Component's own.
    /// Out of line: seen inline, the compiler tests for them before every tick call of the world.
    virtual void Tick();
    virtual void LateTick();
    virtual void OnDestroy() {}
    /// The template pool made this copy to keep idle (inactive, no other callback has run): take
    /// run-time buffers here, so that spawning it allocates nothing.
    virtual void OnPooled() {}

public:
    /// Trigger contacts, delivered in the physics phase (exits before enters).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class World;
    friend class GameObject;
    friend class TemplatePool;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;       // OnCreate ran
    bool started_ = false;       // FirstTick ran
    bool enabledState_ = false;  // OnEnable ran more recently than OnDisable
    bool inStartQueue_ = false;
    bool noTick_ = false;      // its Tick is the default: the world calls it no more
    bool noLateTick_ = false;  // the same for LateTick
    size_t tickSlot_ = 0;      // index in the world's component list
};
