// Scene objects: name, tag, layer, active flags, transform hierarchy and components.
// Cost: world pose is computed on demand by walking the parents (scenes are a few levels deep);
// nothing here allocates except creating objects, components and children lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

class GameObject;
class World;

class Transform : public Object {
public:
    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Touch();
    }
    void SetLocalEulerAngles(Vec3 degrees) {
        localRotation_ = QuatFromEuler(degrees);
        Touch();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    /// Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Mat4 localToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(Vec3 worldTarget);

    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in order, or null when out of range.
    Transform* GetChild(int index) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    /// Moves under `parent` (null: to the scene root). With keepWorldPose the world pose stays the same;
    /// otherwise the local values stay and the world pose follows the new parent. A move under one's own
    /// descendant is refused.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    /// A descendant by a relative path "A/B/C", or null.
    Transform* Find(std::string_view path) const;
    /// "Root/Child/Grandchild".
    std::string Path() const;
    /// Room for `count` children, so that many can join without allocating (a pile's holder).
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    /// True when neither this transform's local pose or parent nor those of any transform above it
    /// changed after `stamp` was read from World::poseClock(): a world pose computed then still holds.
    bool PoseUnchangedSince(uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->poseStamp_ > stamp) return false;
        return true;
    }

private:
    friend class GameObject;
    friend class World;
    friend class TemplatePool;
    GameObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    uint64_t poseStamp_ = 0;  // the world's pose clock at the last change of the fields above or parent_
    /// Stamps a change of the local pose or the parent.
    void Touch();
};

class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< [0..31]

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    /// True when it and every parent are active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs on-create and on-enable of the whole newly active subtree before returning;
    /// deactivation runs on-disable and stops the routines of every component in it.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// Destroy has been called (deferred or immediate).
    bool destroyPending() const { return destroyPending_; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Takes ownership of a component made elsewhere (the loader and instantiate use this).
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class TemplatePool;
    Component* Attach(std::unique_ptr<Component> c);

    World* world_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
    bool isPrototype_ = false;  // lives in the template store, never runs
    size_t slot_ = 0;           // index in the world's object list
    int pool_ = -1;             // part of a pooled copy: its pool, copy and place in the copy
    int poolCopy_ = -1;
    int poolMember_ = -1;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_)
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    for (Transform* child : transform_.children_)
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
