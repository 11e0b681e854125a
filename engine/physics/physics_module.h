#pragma once
// The physics step of the frame (step 3): colliders' world shapes are brought up to date from their
// transforms, dynamic bodies are stepped by Bullet and written back, trigger contacts are found by
// our own index and delivered after the step, in the order of the pairs (registration order of the
// colliders), each to every component of both objects. A contact whose collider has left physics
// (disabled, deactivated or destroyed by an earlier contact of the same step) is not delivered.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/module.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/physics/bullet_world.h"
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

class PhysicsModule final : public Module {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    static PhysicsModule* current();

    void framePhysics(float dt) override;
    // Brings every collider's shape up to date without stepping (ray casts right after a load).
    void sync();

    // First collider hit within `length` (triggers included), ignoring colliders containing the origin.
    bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit);

    void add(Collider& c);
    void remove(Collider& c);
    size_t colliderCount() const { return live_; }
    const std::vector<ContactEvent>& lastEvents() const { return events_; }

private:
    struct Entry {
        bool poseDirty = false;  // Bullet has not been told of the latest move yet
        Ref<Collider> collider;
        uint64_t stamp = 0;
        uint64_t structure = 0;  // Rigidbody::lifeVersion() the cached body lookup belongs to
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
        float mass = 0, drag = 0;
        Vector3 center, size;
        float radius = 0;
        Ref<Rigidbody> body;
    };
    // Brings one entry up to date; returns its rigid body (nullptr for a static collider).
    Rigidbody* syncEntry(uint32_t id, Entry& e);
    // Bullet learns of moves only when it needs them (a ray cast or a simulation step): most frames
    // ask nothing of it, and a column of moving pants would otherwise cost a tree update each.
    void flushPoses();
    void markPoseDirty(uint32_t id, Entry& e);
    // Writes a dynamic body's simulated pose back to the scene (from its driver collider), or keeps
    // another collider of the body in step with it.
    void writeBack(uint32_t id, Entry& e, bool carried);
    Entry* entry(uint32_t id) {
        uint32_t slot = id < slotOfId_.size() ? slotOfId_[id] : 0;
        return slot ? &pool_[slot - 1] : nullptr;
    }
    static Vector3 sizeOf(const Collider& c);
    static float radiusOf(const Collider& c);
    void deliver(const ContactEvent& ev);

    TriggerIndex index_;
    BulletWorld bullet_;
    // Entries of registered colliders. Storage is reused, so that a game that keeps making and
    // destroying colliders (level after level) pays per step only for the ones alive now.
    std::vector<Entry> pool_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> slotOfId_;  // physics id -> pool slot + 1 (0: not registered)
    // Ids of the registered colliders in ascending order (registration order), the order every step
    // walks them in; ids removed since are skipped and dropped once they are many.
    std::vector<uint32_t> order_;
    size_t staleInOrder_ = 0;
    std::vector<uint32_t> dirtyPoses_;
    std::vector<uint32_t> impulses_;  // entries whose body has impulses waiting (found by sync)
    size_t live_ = 0;
    std::vector<ContactEvent> events_;
    uint32_t nextId_ = 1;
    uint64_t passes_ = 0;  // sync passes run (marks the bodies whose driver a pass has chosen)
    bool anyDynamic_ = false;
};

namespace Physics {
// Ray cast into the running application's physics.
bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit);
}  // namespace Physics

}  // namespace engine
