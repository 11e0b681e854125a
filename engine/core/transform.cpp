#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"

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
    // The stamp is this transform's own; changeStamp() takes the newest along the parent chain, so a
    // move reaches every descendant without visiting it. A dirty transform's descendants are dirty too
    // (a child is only cleaned through its parent), so the walk stops at the first one that already is.
    changeStamp_ = nextStamp();
    auto dirty = [](auto&& self, Transform& t) -> void {
        t.worldDirty_ = true;
        for (Transform* c : t.children_)
            if (!c->worldDirty_) self(self, *c);
    };
    dirty(dirty, *this);
}

uint64_t Transform::changeStamp() const {
    uint64_t s = changeStamp_;
    for (const Transform* t = parent_; t; t = t->parent_) s = std::max(s, t->changeStamp_);
    return s;
}

Vector3 Transform::linear(Vector3 v) const {
    if (worldSkewFree_) return worldRotation_ * scale(worldScale_, v);
    return worldAxes_[0] * v.x + worldAxes_[1] * v.y + worldAxes_[2] * v.z;
}

void Transform::updateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        const Transform& p = *parent_;
        p.updateWorld();
        worldPosition_ = p.worldPosition_ + p.linear(localPosition_);
        worldRotation_ = (p.worldRotation_ * localRotation_).normalized();
        Vector3 ps = p.worldScale_;
        worldSkewFree_ = p.worldSkewFree_ && ((ps.x == ps.y && ps.y == ps.z) || localRotation_ == Quaternion{});
        if (worldSkewFree_) {
            worldScale_ = scale(ps, localScale_);
        } else {
            // A rotated child of a non-uniform scale: its axes are sheared, so the map is kept as axes and
            // the scale is read along the object's own (rotated) axes.
            Quaternion toLocal = worldRotation_.inverse();
            for (int i = 0; i < 3; ++i) {
                Vector3 axis{};
                axis[i] = localScale_[i];
                worldAxes_[i] = p.linear(localRotation_ * axis);
                worldScale_[i] = (toLocal * worldAxes_[i])[i];
            }
        }
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldSkewFree_ = true;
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
        localPosition_ = parent_->inverseTransformPoint(p);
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
    return worldPosition_ + linear(local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    updateWorld();
    if (worldSkewFree_) return divide(worldRotation_.inverse() * (world - worldPosition_), worldScale_);
    // Undo the chain one level at a time (safe with zero scales, unlike inverting the sheared map).
    Vector3 inParent = parent_->inverseTransformPoint(world);
    return divide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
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
            localPosition_ = parent_->inverseTransformPoint(wp);
            localRotation_ = (parent_->rotation().inverse() * wr).normalized();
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
    owner_.parentChanged();
    return true;
}

}  // namespace engine
