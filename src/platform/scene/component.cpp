/*
 * Answers a component's questions through its game object and world, so those calls need
 * gameObject_ set, which starts null.
 */
#include "platform/scene/scene.h"

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

// Leaves the Object base and the lifecycle flags alone, so a reused copy keeps its own.
Component& Component::operator=(const Component& other) {
    enabled_ = other.enabled_;
    return *this;
}

Transform& Component::transform() const { return gameObject_->transform(); }

World& Component::world() const { return gameObject_->world(); }

const Clock& Component::time() const { return gameObject_->world().clock(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

// An override that called this would silence its own ticks.
void Component::Tick() { noTick_ = true; }

void Component::LateTick() { noLateTick_ = true; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!world().building() && created_) world().UpdateEnabledState(*this);
}

void Component::Invoke(std::string_view method, float delay) { world().ScheduleCall(*this, method, delay); }
