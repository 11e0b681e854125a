#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world pose derived
// and cached. Euler angles are degrees applied Z, then X, then Y; angles written through the Euler
// setters read back exactly as written until the rotation is changed another way.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class SceneObject;
class Transform;

namespace detail {
// The last change stamp handed out (a transform's own move or re-parent takes the next one).
inline uint64_t transformStamp = 0;
}  // namespace detail

// A module that caches something derived from world poses (physics) watches the transforms it needs
// instead of asking every one of them every frame. One watcher per transform; the token is its own.
class TransformWatcher {
public:
    // The transform or an ancestor was re-parented.
    virtual void ancestryChanged(uint32_t token) = 0;

protected:
    ~TransformWatcher() = default;
    // Tokens of watched transforms whose world pose may have changed, appended by the transforms
    // themselves as they go stale (a column of moving pants costs a push each, no call). A transform
    // appends its token once until the watcher takes it back with `taken()`; a token may be stale by
    // then (its owner re-registered the transform under another token, see setWatcher).
    std::vector<uint32_t> movedTokens_;
    // Whether `t` is waiting in movedTokens_; clears it (the watcher is reading it now).
    static bool taken(Transform& t);

private:
    friend class Transform;
};

class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    // Local pose, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    // In line: a column's script sets every pant's local position every frame.
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        markDirty();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(Vector3 degrees);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);

    // World pose.
    Vector3 position() const {
        updateWorld();
        return worldPosition_;
    }
    void setPosition(Vector3 p);
    Quaternion rotation() const {
        updateWorld();
        return worldRotation_;
    }
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const;
    void setEulerAngles(Vector3 degrees);
    // The world scale along this transform's own axes (what a collider's size is multiplied by): the
    // product of the scales down the parent chain, as long as no rotated child sits under a
    // non-uniform scale; there the chain skews and this is the nearest scale along the object's axes.
    Vector3 lossyScale() const {
        updateWorld();
        return worldScale_;
    }
    // The world image of a local point when the world map is a plain translation (no rotation, unit
    // scale: a pant of a column); false otherwise, and then worldPoint gives the general answer.
    bool plainWorldPoint(Vector3 local, Vector3& world) const {
        if (worldDirty_) {
            // A plain child of an up-to-date plain parent, read here without a call.
            const Transform* p = parent_;
            if (p && !p->worldDirty_ && p->worldPlain_ && localPlain_ && worldPlain_) {
                worldPosition_ = p->worldPosition_ + localPosition_;
                worldDirty_ = false;
            } else {
                refreshWorld();
            }
        }
        world = worldPosition_ + local;
        return worldPlain_;
    }
    // The world image of a local point with the world rotation and lossy scale, from one read of the
    // world pose (what physics takes of a collider's transform).
    Vector3 worldPoint(Vector3 local, Quaternion& rotation, Vector3& lossy) const {
        updateWorld();
        rotation = worldRotation_;
        lossy = worldScale_;
        return worldPlain_ ? worldPosition_ + local : worldPosition_ + linear(local);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents under `parent` (nullptr detaches). With keepWorldPosition the world pose stays as it
    // was and the local pose is recomputed; otherwise the local pose stays and the world pose moves.
    // A parent inside this object's own subtree is refused (returns false).
    bool setParent(Transform* parent, bool keepWorldPosition = true);
    size_t childCount() const { return children_.size() - holes_; }
    Transform* child(size_t index) const {
        compactChildren();
        return index < children_.size() ? children_[index] : nullptr;
    }
    const std::vector<Transform*>& children() const {
        compactChildren();
        return children_;
    }
    size_t siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;

    // Copies the local pose (Euler angles as written included) of another transform.
    void copyLocalPose(const Transform& other);

    // Changes whenever the world pose of this transform may have changed (own or an ancestor's move or
    // re-parenting); stamps only grow.
    uint64_t changeStamp() const;

    // Sets (or, with nullptr, clears) the one watcher of this transform. A move still waiting to be
    // taken is handed on under the new token.
    void setWatcher(TransformWatcher* watcher, uint32_t token) {
        watcher_ = watcher;
        watchToken_ = token;
        if (moveQueued_) {
            if (watcher) watcher->movedTokens_.push_back(token);
            else moveQueued_ = false;
        }
    }
    TransformWatcher* watcher() const { return watcher_; }
    uint32_t watchToken() const { return watchToken_; }

private:
    friend class SceneObject;
    friend class TransformWatcher;
    // The common case in line: an already dirty transform only takes a new stamp (its descendants
    // are dirty too, a child being cleaned only through its parent).
    void markDirty() {
        changeStamp_ = ++detail::transformStamp;
        if (!worldDirty_) markDirtyWalk();
    }
    void markDirtyWalk();
    // After the local rotation or scale changed: whether the local map is a plain translation.
    void localMapChanged() {
        localPlain_ = localRotation_ == Quaternion{} && localScale_ == Vector3{1, 1, 1};
        markDirty();
    }
    [[gnu::always_inline]] void queueMove() {
        if (watcher_ && !moveQueued_) {
            moveQueued_ = true;
            watcher_->movedTokens_.push_back(watchToken_);
        }
    }
    void updateWorld() const {
        if (worldDirty_) refreshWorld();
    }
    void refreshWorld() const;
    // Computes the world pose from the parent's, which must be up to date.
    void computeWorld() const;
    void appendChild(Transform& child);
    // Tells the watchers of this subtree that its ancestry changed (after a re-parent).
    void notifyAncestry();
    // A child leaves its parent's list in constant time: its place becomes a hole, and the list closes
    // its holes the next time it is read by index (so that removing many children costs linear time).
    void compactChildren() const;
    // The world-space image of a local vector (the linear part of the local-to-world map).
    Vector3 linear(Vector3 v) const;
    void detachFromParentList();

    // Hot fields first, in one cache line (the class is aligned to it): what a frame reads and writes
    // for a plain child that moves (flags, token, watcher, parent, the two positions); rotations and
    // scales follow, then the hierarchy lists and the rest.
    mutable bool worldDirty_ = true;
    // The world map is a plain translation (no rotation, unit scale): the common case of a column
    // of pants under a moving root, computed without quaternion products.
    mutable bool worldPlain_ = true;
    // Rotation times scale describes the world map exactly (no rotated child under a non-uniform
    // scale above it); otherwise worldAxes_ hold the images of the local axes.
    mutable bool worldSkewFree_ = true;
    // The local rotation is the identity and the local scale one.
    bool localPlain_ = true;
    // The watcher has this transform's token in its list of moves and has not taken it yet.
    bool moveQueued_ = false;
    // children_ is empty (read by every move of the parent, without touching the list).
    mutable bool leaf_ = true;
    uint32_t watchToken_ = 0;
    TransformWatcher* watcher_ = nullptr;
    Transform* parent_ = nullptr;
    mutable Vector3 worldPosition_{};
    Vector3 localPosition_{};
    uint64_t changeStamp_ = 0;  // of this transform's own local pose and parent link
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};

    SceneObject& owner_;
    mutable std::vector<Transform*> children_;  // in sibling order; nullptr marks a hole
    mutable uint32_t holes_ = 0;
    mutable uint32_t placeInParent_ = 0;  // index in the parent's children_, holes included
    std::optional<Vector3> localEulerHint_;
    mutable Vector3 worldAxes_[3]{};
};

inline bool TransformWatcher::taken(Transform& t) {
    const bool queued = t.moveQueued_;
    t.moveQueued_ = false;
    return queued;
}

}  // namespace engine
