#pragma once
// The physics step of the frame (step 3): the world shapes of the colliders that moved or changed are
// brought up to date from their transforms, dynamic bodies are stepped by Bullet and written back, trigger contacts are found by
// our own index and delivered after the step, in the order of the pairs (registration order of the
// colliders), each to the components of both objects that override its hook (onTriggerEnter for a
// begin, onTriggerExit for an end). A contact whose collider has left physics
// (disabled, deactivated or destroyed by an earlier contact of the same step) is not delivered.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/module.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/id_slot_table.h"
#include "engine/physics/trigger_index.h"

namespace engine {

class Collider;
class Rigidbody;

// What a ray cast hit; `collider` is valid for the frame of the cast only (keep a Ref to use it later).
struct Hit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class PhysicsModule final : public Module, private TransformWatcher {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    void framePhysics(float dt) override;
    // Brings every changed collider's shape up to date without stepping (ray casts right after a load).
    void sync();

    // First collider hit within `length` (triggers included), ignoring colliders containing the origin.
    bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit);

    void add(Collider& c);
    void remove(Collider& c);
    size_t colliderCount() const { return live_; }
    const std::vector<ContactEvent>& lastEvents() const { return events_; }

    // What changed since the last step, as colliders and bodies report it (their setters and hooks).
    void colliderChanged(Collider& c);
    void bodyChanged(Rigidbody& rb);
    void impulsesAdded(Rigidbody& rb);

private:
    // Sync is change-driven: a collider's transform lists itself when its world pose goes stale
    // (TransformWatcher), setters tell it of new shapes and flags, and a step visits only what changed.
    struct Entry {
        Collider* collider = nullptr;  // registered; valid until remove()
        Transform* transform = nullptr;
        uint32_t id = 0;
        uint32_t nextOnObject = 0;  // slot + 1 of the next entry on the same transform (0: none)
        uint32_t indexSlot = TriggerIndex::kNoSlot;
        bool rebuildQueued = false;  // in rebuilds_ (shape, flags or body to be read again)
        bool moved = false;          // its pose is to be read again with its rebuild
        bool sphere = false;
        bool poseDirty = false;  // Bullet has not been told of the latest move yet
        // In the trigger index / in Bullet. A collider first met with a shape that is not finite (a
        // NaN position, say) is in neither; it is tried again at every step until it gets in.
        bool inIndex = false;
        bool inBullet = false;
        bool moving = false;
        bool hasBody = false;
        bool dynamic = false;
        bool isTrigger = false;
        bool isKinematic = false;
        bool useGravity = false;
        // What a pose refresh reads ends here, inside the entry's first cache line.
        Vector3 center;
        Vector3 half;  // |size| / 2: a box's half extents at unit scale
        Vector3 size;
        float mass = 0, drag = 0;
        float radius = 0;
        Ref<Rigidbody> body;
    };
    void ancestryChanged(uint32_t token) override;
    // Reads the poses of the colliders whose transforms went stale since the last pass.
    void takeMoves();
    void queueRebuild(uint32_t slot);
    // Queues a rebuild of every collider on `t` and below (a body appeared or changed there).
    void queueSubtree(Transform& t);
    // Reads shape, flags and body again; builds the collider in Bullet and the index when needed.
    void rebuild(uint32_t slot);
    // Reads the world pose again (the common case: a kinematic pant or a moved volume). Unrotated
    // boxes wait in boxMoves_ and reach the index together (flushBoxMoves).
    void refreshPose(uint32_t slot, Entry& e);
    void flushBoxMoves();
    void addBoxMove(const TriggerIndex::BoxMove& m) {
        // Written in place: the buffer only grows, so the common case is one store and a count.
        if (boxMoveCount_ == boxMoves_.size()) boxMoves_.resize(std::max<size_t>(64, 2 * boxMoves_.size()));
        boxMoves_[boxMoveCount_++] = m;
    }
    void setDynamic(Entry& e, bool dynamic);
    // Bullet learns of moves only when it needs them (a ray cast or a simulation step): most frames
    // ask nothing of it, and a column of moving pants would otherwise cost a tree update each.
    void flushPoses();
    void markPoseDirty(uint32_t slot, Entry& e);
    // Writes a dynamic body's simulated pose back to the scene (from its driver collider), or keeps
    // another collider of the body in step with it.
    void writeBack(uint32_t slot, Entry& e, bool carried);
    Entry* entry(uint32_t id) {
        uint32_t slot = slotOfId_.get(id);
        return slot ? &pool_[slot - 1] : nullptr;
    }
    uint32_t slotOf(uint32_t id) const { return slotOfId_.get(id); }
    void deliver(const ContactEvent& ev);
    void prefetchContact(const ContactEvent& ev, int stage);

    TriggerIndex index_;
    BulletWorld bullet_;
    // Entries of registered colliders. Storage is reused, so that a game that keeps making and
    // destroying colliders (level after level) pays per step only for the ones alive now.
    std::vector<Entry> pool_;
    std::vector<uint32_t> freeSlots_;
    IdSlotTable slotOfId_;  // physics id -> pool slot + 1 (0: not registered)
    std::vector<uint32_t> rebuilds_;  // ids to read again, handled in id (registration) order
    std::vector<uint32_t> retries_;   // step scratch: ids not yet built, tried again next step
    std::vector<uint32_t> dynamicIds_;  // ids of entries simulated by Bullet, ascending
    std::vector<uint32_t> dirtyPoses_;  // slots
    std::vector<TriggerIndex::BoxMove> boxMoves_;  // the first boxMoveCount_ are waiting
    size_t boxMoveCount_ = 0;
    std::vector<Ref<Rigidbody>> impulseBodies_;
    size_t live_ = 0;
    std::vector<ContactEvent> events_;
    uint32_t nextId_ = 1;
    uint64_t passes_ = 0;  // sync passes run (marks the bodies whose driver a pass has chosen)
};

}  // namespace engine
