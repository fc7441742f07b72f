/*
 * Stores only local position, rotation and scale, and works out world values on demand by walking
 * up the parent chain. Nothing is cached, so a change to an ancestor shows at once in its
 * descendants, and a world read costs more the deeper the object sits. World setters convert their
 * argument into the parent's space before storing it. Sibling order is simply the order of the
 * parent's children_ vector.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/core/GameObject.h"

namespace qv {

Transform::~Transform() = default;

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left: under a parent
    // turned 90 degrees about y, a world turn of 120 about y is stored as 30.
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies axis by axis and leaves rotations out, so it is only approximate for a rotated
    // child under a non-uniformly scaled parent.
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
    Quaternion r = Quaternion::Euler(euler);
    // Multiplying on the left turns about world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        localRotation_ = (localRotation_ * r).normalized();
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the pivot and the orientation turn by the same q: at (1, 0, 0), 180 degrees
    // about y around the origin leads to (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target at practically the same position gives no direction, so the rotation stays as it
    // is.
    if (d.sqrMagnitude() < Mathf::Epsilon) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner_->SetParentInternal(newParent, worldPositionStays);
}

Transform& Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount())
        throw std::out_of_range("GetChild(" + std::to_string(i) + ") of '" + owner_->name + "' with " +
                                std::to_string(childCount()) + " children");
    return *children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // The index counts places after this transform is taken out: in [A, B, C], moving A to 1 gives
    // [B, A, C], and 3 is clamped to 2, which puts A last.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform itself, so it counts as its own child.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur) {
        // Each pass matches one path part against direct children only. The first match wins
        // without backtracking, so for "Arm/Hand" a second "Arm" is never tried.
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return const_cast<Transform*>(next);
        cur = next;
        start = slash + 1;
    }
    return nullptr;
}

std::string Transform::path() const {
    std::string p = owner_->name;
    // The slash goes in before the name, so "Hand" becomes "/Hand", then "Arm/Hand".
    for (Transform* t = parent_; t; t = t->parent_) p.insert(0, "/").insert(0, t->owner_->name);
    return p;
}

}  // namespace qv
