#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {
namespace {
Vector3 divide(Vector3 a, Vector3 b) {
    auto safe = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

void Transform::markDirtyWalk() {
    // The stamp (taken in markDirty) is this transform's own; changeStamp() takes the newest along the
    // parent chain, so a move reaches every descendant without visiting it. The walk stops at the
    // first descendant that is dirty already. Iterative: hierarchies built at run time may be far
    // deeper than the stack allows recursion.
    worldDirty_ = true;
    queueMove();
    if (leaf_) return;
    // The children straight from the list (a column of pants under a moving root is all leaves and
    // needs no stack), then deeper levels from a scratch stack that keeps its capacity from call to
    // call (no allocation per move).
    static std::vector<Transform*> scratch;
    std::vector<Transform*> stack;
    bool deeper = false;
    const size_t count = children_.size();
    for (size_t i = 0; i < count; ++i) {
        // Many children sit apart in memory: fetch a few ahead of the walk.
        if (i + 16 < count) __builtin_prefetch(children_[i + 16]);
        Transform* c = children_[i];
        if (!c || c->worldDirty_) continue;
        c->worldDirty_ = true;
        c->queueMove();
        if (c->leaf_) continue;
        if (!deeper) stack.swap(scratch);
        deeper = true;
        stack.insert(stack.end(), c->children_.begin(), c->children_.end());
    }
    if (!deeper) return;
    while (!stack.empty()) {
        // Many children sit apart in memory: fetch a few ahead of the walk.
        if (stack.size() > 8) __builtin_prefetch(stack[stack.size() - 8]);
        Transform* t = stack.back();
        stack.pop_back();
        if (!t || t->worldDirty_) continue;
        t->worldDirty_ = true;
        t->queueMove();
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
    if (stack.capacity() > scratch.capacity()) scratch.swap(stack);
}

void Transform::notifyAncestry() {
    if (watcher_) watcher_->ancestryChanged(watchToken_);
    if (childCount() == 0) return;
    std::vector<Transform*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (!t) continue;
        if (t->watcher_) t->watcher_->ancestryChanged(t->watchToken_);
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

void Transform::appendChild(Transform& child) {
    child.placeInParent_ = static_cast<uint32_t>(children_.size());
    children_.push_back(&child);
    leaf_ = false;
}

void Transform::compactChildren() const {
    if (holes_ == 0) return;
    size_t kept = 0;
    for (Transform* c : children_) {
        if (!c) continue;
        c->placeInParent_ = static_cast<uint32_t>(kept);
        children_[kept++] = c;
    }
    children_.resize(kept);
    leaf_ = kept == 0;
    holes_ = 0;
}

uint64_t Transform::changeStamp() const {
    uint64_t s = changeStamp_;
    for (const Transform* t = parent_; t; t = t->parent_) s = std::max(s, t->changeStamp_);
    return s;
}

Vector3 Transform::linear(Vector3 v) const {
    if (worldPlain_) return v;
    if (worldSkewFree_) return worldRotation_ * scale(worldScale_, v);
    return worldAxes_[0] * v.x + worldAxes_[1] * v.y + worldAxes_[2] * v.z;
}

void Transform::refreshWorld() const {
    if (!parent_ || !parent_->worldDirty_) {
        computeWorld();
        return;
    }
    // Stale ancestors are brought up to date from the top, without recursion (chains built at run
    // time can be deeper than the stack); the scratch list keeps its capacity between calls.
    static std::vector<const Transform*> scratch;
    std::vector<const Transform*> chain;
    chain.swap(scratch);
    for (const Transform* t = this; t && t->worldDirty_; t = t->parent_) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->computeWorld();
    chain.clear();
    if (chain.capacity() > scratch.capacity()) scratch.swap(chain);
}

void Transform::computeWorld() const {
    if (parent_) {
        const Transform& p = *parent_;
        if (p.worldPlain_ && localPlain_) {
            // The general path gives exactly this for a plain parent; it is only skipped.
            worldPosition_ = p.worldPosition_ + localPosition_;
            if (!worldPlain_) {
                worldRotation_ = Quaternion{};
                worldScale_ = localScale_;
                worldSkewFree_ = true;
                worldPlain_ = true;
            }
            worldDirty_ = false;
            return;
        }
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
    worldPlain_ = worldSkewFree_ && worldRotation_ == Quaternion{} && worldScale_ == Vector3{1, 1, 1};
    if (worldPlain_) {  // exactly the identity (no negative zeros), as the plain path leaves it
        worldRotation_ = Quaternion{};
        worldScale_ = Vector3{1, 1, 1};
    }
    worldDirty_ = false;
}

void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    localEulerHint_.reset();
    localMapChanged();
}

Vector3 Transform::localEulerAngles() const { return localEulerHint_ ? *localEulerHint_ : localRotation_.toEuler(); }

void Transform::setLocalEulerAngles(Vector3 degrees) {
    localRotation_ = Quaternion::fromEuler(degrees);
    localEulerHint_ = degrees;
    localMapChanged();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    localMapChanged();
}

void Transform::copyLocalPose(const Transform& o) {
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localEulerHint_ = o.localEulerHint_;
    localScale_ = o.localScale_;
    localMapChanged();
}

void Transform::setPosition(Vector3 p) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
    } else {
        localPosition_ = p;
    }
    markDirty();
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
    parent_->compactChildren();
    return placeInParent_;
}

void Transform::detachFromParentList() {
    if (!parent_) return;
    Transform& p = *parent_;
    p.children_[placeInParent_] = nullptr;
    ++p.holes_;
    // The last child (the usual one to leave) takes its hole with it.
    while (!p.children_.empty() && !p.children_.back()) {
        p.children_.pop_back();
        --p.holes_;
    }
    if (p.children_.empty()) {
        p.holes_ = 0;
        p.leaf_ = true;
    }
    parent_ = nullptr;
}

bool Transform::setParent(Transform* parent, bool keepWorldPosition) {
    if (parent == parent_) return true;
    // A transform without children has no subtree to refuse but itself (building a chain top down
    // stays linear).
    if (parent && (parent == this || (childCount() > 0 && parent->isChildOf(*this)))) return false;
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
    if (parent_) parent_->appendChild(*this);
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
    localMapChanged();
    notifyAncestry();
    owner_.parentChanged();
    return true;
}

}  // namespace engine
