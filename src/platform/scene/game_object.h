// Scene objects: name, tag, layer, active flags, transform hierarchy and components.
// Cost: a transform keeps its world pose, worked out on the first read after a change of it or of a
// parent; a change marks the subtree below stale (stopping at parts already stale), so reads are O(1)
// once current and a change costs O(stale-free part of the subtree): O(1) when nothing below was read
// since the last change. Nothing here allocates except creating objects, components and children lists.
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
    /// Both at once, as one change (one stamp of the pose clock instead of two): a walking
    /// character sets both every frame.
    void SetLocalPositionAndRotation(Vec3 p, Quat q) {
        localPosition_ = p;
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
    /// Holds for a stamp read at a NotePoseRead() call, or found unchanged since one.
    bool PoseUnchangedSince(uint64_t stamp) const { return changedSince_ <= stamp; }
    /// Tells the transform that its world pose was worked out now (from its and its parents' local
    /// poses), so a later change above it reaches it. O(levels up to the first one told already).
    void NotePoseRead() const {
        for (const Transform* t = this; t && t->changeUnread_; t = t->parent_) {
            t->changeUnread_ = false;
            if (t->parent_) t->parent_->childrenMarked_ = false;
        }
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
    // The world pose as of the last read; `stale_` when this transform or one above it changed since.
    // A stale transform's whole subtree is stale too, and the same holds for `changeUnread_`, which lets
    // a change stop at parts marked both ways already.
    mutable Vec3 worldPosition_{0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable Mat4 worldMatrix_{1};
    mutable bool stale_ = true;
    mutable bool matrixStale_ = true;  // worldMatrix_ is worked out apart: most reads need no matrix
    // A change on the way up since the last NotePoseRead(), at the world's pose clock `changedSince_`.
    mutable bool changeUnread_ = true;
    // Every child is marked both ways (so all below are): a change need not visit them. Set by a
    // change, cleared when a child is read; a child joins marked (each way of joining touches it).
    // A walking character's parts are rarely read, and it changes every frame.
    mutable bool childrenMarked_ = false;
    uint64_t changedSince_ = 0;
    /// Stamps a change of the local pose or the parent and marks the subtree.
    void Touch();
    void MarkChanged(uint64_t stamp);
    /// Marks the children not marked both ways yet, and so everything below them.
    void MarkChildren(uint64_t stamp);
    /// Brings the world pose up to date (parents first).
    void Refresh() const;
    const Mat4& WorldMatrix() const;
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
