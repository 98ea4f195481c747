/*
 * Stores each object's pose relative to its parent and works out the world pose only when it is
 * read. A change goes through Touch, which marks the transform and its descendants stale; a read
 * calls Refresh, which brings stale ancestors up to date first. The world matrix has its own stale
 * flag and is built later still. SetParent, SetSiblingIndex and Find work on the parent's child
 * list, whose order is the sibling order.
 */
#include <algorithm>

#include "platform/scene/scene.h"

// Call after changing the local pose or parent. The world's clock advances once per call and all
// descendants marked by it share that stamp; without a world the old stamp stays.
void Transform::Touch() {
    const uint64_t stamp = owner_ && owner_->world_ ? ++owner_->world_->poseClock_ : changedSince_;
    MarkChanged(stamp);
}

// Short, with the walk below out of line: a moving object's parts are mostly marked already, so most
// changes end here, on a path that needs no registers saved.
void Transform::MarkChanged(uint64_t stamp) {
    stale_ = matrixStale_ = true;
    // While a change is unread, later ones keep the first stamp, so changedSince_ tells when the
    // unread changes began.
    if (!changeUnread_) {
        changeUnread_ = true;
        changedSince_ = stamp;
    }
    // Parts marked both ways are marked all the way down already.
    if (!childrenMarked_) MarkChildren(stamp);
}

[[gnu::noinline]] void Transform::MarkChildren(uint64_t stamp) {
    for (Transform* child : children_)
        if (!child->stale_ || !child->changeUnread_) child->MarkChanged(stamp);
    childrenMarked_ = true;
}

void Transform::Refresh() const {
    // Each parent's matrix times the local pose, as an uncached read would compose it: the kept pose
    // equals a fresh one to the bit.
    if (parent_) {
        if (parent_->stale_) parent_->Refresh();
        worldPosition_ = Vec3(parent_->WorldMatrix() * Vec4(localPosition_, 1));
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
    matrixStale_ = true;
    // This child is now fresh, so the parent must walk its children at its next change; with the
    // flag left set, this child would keep an outdated pose.
    if (parent_) parent_->childrenMarked_ = false;
}

const Mat4& Transform::WorldMatrix() const {
    if (stale_) Refresh();
    // Reading position, rotation or scale does not build this object's own matrix, so a leaf whose
    // matrix is not asked for skips that work.
    if (matrixStale_) {
        const Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                           glm::scale(Mat4(1), localScale_);
        worldMatrix_ = parent_ ? parent_->WorldMatrix() * local : local;
        matrixStale_ = false;
    }
    return worldMatrix_;
}

Vec3 Transform::position() const {
    if (stale_) Refresh();
    return worldPosition_;
}

Quat Transform::rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
}

// A per-axis product of scales, so the skew from a rotated child under an unevenly scaled parent
// is not represented.
Vec3 Transform::lossyScale() const {
    if (stale_) Refresh();
    return worldScale_;
}

Mat4 Transform::localToWorld() const { return WorldMatrix(); }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * Vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1));
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(Quat world) {
    Quat q = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    // Normalised so that rounding errors do not build up over repeated sets.
    localRotation_ = glm::normalize(q);
    Touch();
}

void Transform::LookAt(Vec3 worldTarget) {
    Vec3 d = worldTarget - position();
    // A target practically at this position gives no direction, so the rotation is kept.
    if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// A root reports 0, whatever its place among the scene's roots.
int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the index refers to the list without this child: among four
    // siblings, 9 becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// A null parent makes this a scene root. Without keepWorldPose the local pose stays as it is, so
// the object moves with its new parent.
void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Refuses a cycle; IsChildOf counts the object itself, so parenting to itself is refused too.
    if (parent && parent->IsChildOf(*this)) return;
    World& w = owner_->world();
    // Read before unlinking, while the old parent still defines the world pose.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::find(list.begin(), list.end(), this));
    } else {
        auto& roots = w.roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
    }
    parent_ = parent;
    Touch();
    if (parent_)
        parent_->children_.push_back(this);
    else
        w.roots_.push_back(owner_);
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 6 under a parent scale of 2 gives a local 3; an axis where the parent
        // has 0 takes the world value to avoid dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z);
        Touch();
    }
    owner_->isPrototype_ = parent_ && parent_->owner_->isPrototype_;
    w.RefreshActive(*owner_);
}

// Follows names downwards from this object's children, as in "arm/hand"; an empty path returns
// this object. The first live match at each level is taken without backtracking, so a second "arm"
// is not searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->name == part && c->owner_->alive()) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Starts with the topmost ancestor's name, whereas Find on that ancestor expects a path beginning
// at its children.
std::string Transform::Path() const {
    std::string p = owner_->name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}
