/*
 * Keeps objects in a tree where each node holds local values and world values are worked out by
 * recursing through the parents up to the root. World setters run the other way, turning a world
 * value into one local to the parent. A null parent_ marks a root, whose local values are its
 * world values. SetParent and Unlink change parent_ and the parent's children_ together, since the
 * walks up and down the tree rely on both agreeing.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
// A zero divisor gives 0 instead of infinity, as an axis scaled flat cannot be undone: (6, 4, 2)
// by (2, 0, 1) gives (3, 0, 2).
Vector3 DivideSafe(Vector3 a, Vector3 b) {
    auto div = [](float x, float y) {
        return y == 0.0f ? 0.0f : x / y;
    };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
} // namespace

Vector3 Transform::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ == nullptr ? world : parent_->InverseTransformPoint(world);
}

Quaternion Transform::rotation() const {
    if (parent_ == nullptr) {
        return localRotation_;
    }
    return (parent_->rotation() * localRotation_).normalized();
}

void Transform::SetRotation(Quaternion world) {
    if (parent_ == nullptr) {
        localRotation_ = world.normalized();
    } else {
        localRotation_ = (Quaternion::Inverse(parent_->rotation()) * world).normalized();
    }
}

Vector3 Transform::lossyScale() const {
    if (parent_ == nullptr) {
        return localScale_;
    }
    // Multiplies axis by axis and ignores rotations between levels, so it is only approximate when
    // a rotated child sits under an unevenly scaled parent.
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (dir.sqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move. At (10, 0, 0) with scale 2 and no rotation, local (1, 0, 0)
    // becomes (12, 0, 0); InverseTransformPoint undoes the steps in reverse order.
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 rotated = Quaternion::Inverse(rotation()) * (world - position());
    return DivideSafe(rotated, lossyScale());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // A cycle would make every walk up the parents endless. Checking before anything changes
    // leaves the tree intact when this throws.
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) {
        throw std::invalid_argument("cannot parent '" + owner_->name +
                                    "' under itself or its descendant");
    }
    // The world pose and activity must be read while the old parent is still linked; afterwards
    // they would follow the new one.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    Unlink();
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    ++hierarchyChanges_;
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        localScale_ =
            parent_ == nullptr ? worldScale : DivideSafe(worldScale, parent_->lossyScale());
    }
    owner_->RefreshHierarchyActivity();
    owner_->HierarchyActivityChanged(wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t;
}

// A transform counts as a child of itself, and ancestors at any depth match.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " out of range of '" +
                                owner_->name + "'");
    }
    return *children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    std::size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->name == first) {
            if (slash == std::string_view::npos) {
                return child;
            }
            // Siblings may share a name, so when the rest of the path fails under one match the
            // loop goes on to the next. Each path segment matches direct children only.
            if (Transform* found = child->Find(nameOrPath.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    auto& list = parent_->children_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& list = parent_->children_;
    // Removed first, so the index counts the list without this one: moving A to 1 in A, B, C gives
    // B, A, C. Clamping to the shortened size still allows the last place.
    list.erase(std::find(list.begin(), list.end(), this));
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Local values stay untouched, so the world pose shifts unless the caller restores it, as
// SetParent can.
void Transform::Unlink() {
    if (parent_ != nullptr) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
        ++hierarchyChanges_;
    }
}

} // namespace engine
