#include "engine/core/transform.h"

#include <algorithm>

namespace engine {
namespace {
uint64_t nextStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}
Vector3 divide(Vector3 a, Vector3 b) {
    auto safe = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

void Transform::markDirty() {
    // A dirty transform's descendants are dirty too (a child is only cleaned through its parent), so the
    // walk stops at the first one that already is.
    worldDirty_ = true;
    changeStamp_ = nextStamp();
    for (Transform* c : children_)
        if (!c->worldDirty_) c->markDirty();
        else c->changeStamp_ = changeStamp_;
}

void Transform::updateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->updateWorld();
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * scale(parent_->worldScale_, localPosition_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        worldScale_ = scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    localEulerHint_.reset();
    markDirty();
}

Vector3 Transform::localEulerAngles() const { return localEulerHint_ ? *localEulerHint_ : localRotation_.toEuler(); }

void Transform::setLocalEulerAngles(Vector3 degrees) {
    localRotation_ = Quaternion::fromEuler(degrees);
    localEulerHint_ = degrees;
    markDirty();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::copyLocalPose(const Transform& o) {
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localEulerHint_ = o.localEulerHint_;
    localScale_ = o.localScale_;
    markDirty();
}

Vector3 Transform::position() const {
    updateWorld();
    return worldPosition_;
}

void Transform::setPosition(Vector3 p) {
    if (parent_) {
        parent_->updateWorld();
        localPosition_ = divide(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_), parent_->worldScale_);
    } else {
        localPosition_ = p;
    }
    markDirty();
}

Quaternion Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
    if (parent_) setLocalRotation(parent_->rotation().inverse() * q);
    else setLocalRotation(q);
}

Vector3 Transform::eulerAngles() const {
    if (!parent_) return localEulerAngles();
    return rotation().toEuler();
}

void Transform::setEulerAngles(Vector3 degrees) {
    if (!parent_) {
        setLocalEulerAngles(degrees);
        return;
    }
    setRotation(Quaternion::fromEuler(degrees));
}

Vector3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

Vector3 Transform::transformPoint(Vector3 local) const {
    updateWorld();
    return worldPosition_ + worldRotation_ * scale(worldScale_, local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    updateWorld();
    return divide(worldRotation_.inverse() * (world - worldPosition_), worldScale_);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<size_t>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::detachFromParentList() {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    parent_ = nullptr;
}

bool Transform::setParent(Transform* parent, bool keepWorldPosition) {
    if (parent == parent_) return true;
    if (parent && parent->isChildOf(*this)) return false;
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{};
    std::optional<Vector3> worldEuler;
    if (keepWorldPosition) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
        if (!parent_) worldEuler = localEulerHint_;
    }
    detachFromParentList();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPosition) {
        if (parent_) {
            parent_->updateWorld();
            localPosition_ = divide(parent_->worldRotation_.inverse() * (wp - parent_->worldPosition_), parent_->worldScale_);
            localRotation_ = (parent_->worldRotation_.inverse() * wr).normalized();
            localEulerHint_.reset();
            localScale_ = divide(ws, parent_->worldScale_);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localEulerHint_ = worldEuler;
            localScale_ = ws;
        }
    }
    markDirty();
    return true;
}

}  // namespace engine
