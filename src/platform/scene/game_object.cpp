/*
 * Hands components to their object and reports changes of the active flag to the world.
 */
#include "platform/scene/scene.h"

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before Register, so the world receives a component with its owner.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    world_->Register(raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (world_->building()) return;
    world_->RefreshActive(*this);
}
