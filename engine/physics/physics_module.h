#pragma once
// The physics step of the frame (step 3): colliders' world shapes are brought up to date from their
// transforms, dynamic bodies are stepped by Bullet and written back, trigger contacts are found by
// our own index and delivered after the step, in the order of the pairs (registration order of the
// colliders), each to every component of both objects. A contact whose collider has left physics
// (disabled, deactivated or destroyed by an earlier contact of the same step) is not delivered.
#include <cstdint>
#include <memory>
#include <unordered_map>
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
    size_t colliderCount() const { return entries_.size(); }
    const std::vector<ContactEvent>& lastEvents() const { return events_; }

private:
    struct Entry {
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
    static Vector3 sizeOf(const Collider& c);
    static float radiusOf(const Collider& c);
    void deliver(const ContactEvent& ev);

    TriggerIndex index_;
    BulletWorld bullet_;
    std::unordered_map<uint32_t, Entry> entries_;
    std::vector<uint32_t> order_;  // registered ids in registration order
    std::vector<ContactEvent> events_;
    uint32_t nextId_ = 1;
    bool anyDynamic_ = false;
};

namespace Physics {
// Ray cast into the running application's physics.
bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit);
}  // namespace Physics

}  // namespace engine
