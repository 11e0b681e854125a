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
        bool registered = false;
        bool poseDirty = false;  // Bullet has not been told of the latest move yet
        Ref<Collider> collider;
        uint64_t stamp = 0;
        uint64_t structure = 0;  // world structure version the cached body lookup belongs to
        bool inWorld = false;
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
    void syncEntry(uint32_t id, Entry& e);
    // Bullet learns of moves only when it needs them (a ray cast or a simulation step): most frames
    // ask nothing of it, and a column of moving pants would otherwise cost a tree update each.
    void flushPoses();
    Entry* entry(uint32_t id) { return id < entries_.size() && entries_[id].registered ? &entries_[id] : nullptr; }
    static Vector3 sizeOf(const Collider& c);
    static float radiusOf(const Collider& c);
    void deliver(const ContactEvent& ev);

    TriggerIndex index_;
    BulletWorld bullet_;
    std::vector<Entry> entries_;  // by physics id, which is registration order
    std::vector<uint32_t> dirtyPoses_;
    size_t live_ = 0;
    std::vector<ContactEvent> events_;
    uint32_t nextId_ = 1;
    bool anyDynamic_ = false;
};

namespace Physics {
// Ray cast into the running application's physics.
bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit);
}  // namespace Physics

}  // namespace engine
