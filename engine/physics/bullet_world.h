#pragma once
// Rigid bodies and ray casts on Bullet. Standalone: colliders are plain ids chosen by the caller.
// Trigger contacts are not found here (see trigger_index.h): trigger colliders are here only so
// that ray casts see them. Dynamic triggers (they fall) sit in the simulated world in a group that
// pairs with nothing; static and kinematic ones in a second Bullet world that is only ray-tested.
//
// - Static colliders (no body), kinematic bodies and dynamic bodies. Non-trigger colliders of
//   dynamic bodies collide with every non-trigger collider of another owner; static and kinematic
//   colliders do not collide with each other (neither could move the other).
// - Gravity is kGravity for bodies with useGravity.
// - Setters take effect at the next step(); setPose is seen by ray casts at once.
// - drag slows a body like this: each step its velocity is divided by (1 + drag * dt).
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Collider shape in the object's frame: world-scaled sizes, centre offset from the pose.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere };
    Kind kind = Kind::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
    float radius = 0.5f;                    // Sphere
    Vector3 center;

    static ColliderShape box(Vector3 halfExtents, Vector3 center = {}) {
        ColliderShape s;
        s.halfExtents = halfExtents;
        s.center = center;
        return s;
    }
    static ColliderShape sphere(float radius, Vector3 center = {}) {
        ColliderShape s;
        s.kind = Kind::Sphere;
        s.radius = radius;
        s.center = center;
        return s;
    }
};

struct BodySettings {
    ColliderShape shape;
    Pose pose;
    bool hasBody = true;  // false: a static collider; the body fields below are ignored
    float mass = 1;
    float drag = 0;
    bool isKinematic = false;
    bool useGravity = true;
    bool isTrigger = false;
    // Colliders with the same non-zero owner never collide with each other: the colliders of one
    // rigid body must not push it apart.
    std::uint32_t owner = 0;
};

struct RaycastHit {
    std::uint32_t id = 0;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class BulletWorld {
  public:
    static constexpr Vector3 kGravity{0, -9.81f, 0};

    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // False when the id is taken or the settings are not finite.
    bool addBody(std::uint32_t id, const BodySettings& settings);
    bool remove(std::uint32_t id);
    bool contains(std::uint32_t id) const;

    // Teleports the collider (any kind). A kinematic body moved by setPose every step pushes
    // dynamic bodies with the velocity of that motion.
    bool setPose(std::uint32_t id, const Pose& pose);
    // The pose of the object (not of the collider centre); dynamic bodies move in step().
    std::optional<Pose> getPose(std::uint32_t id) const;
    // The centre of mass in world space (the collider centre).
    std::optional<Vector3> centerOfMass(std::uint32_t id) const;

    // Body settings; false for an unknown id or a static collider.
    bool setKinematic(std::uint32_t id, bool kinematic);
    bool setGravity(std::uint32_t id, bool useGravity);
    bool setTrigger(std::uint32_t id, bool isTrigger);  // also for static colliders
    // A new mass and drag; a moving body keeps its velocity and spin.
    bool setMassAndDrag(std::uint32_t id, float mass, float drag);
    // Instant change of velocity (impulse / mass) at the centre of mass; only dynamic bodies move.
    bool applyImpulse(std::uint32_t id, Vector3 impulse);
    // The same impulse struck at a world point of the body: it also spins the body about its centre
    // of mass by (point - centre) x impulse.
    bool applyImpulseAt(std::uint32_t id, Vector3 impulse, Vector3 point);
    // applyImpulse with explosionImpulse() for the body's centre of mass.
    bool addExplosionForce(std::uint32_t id, float force, Vector3 position, float radius,
                           float upwardsModifier);

    void step(float dt);

    // First collider hit within `length` along `direction` (need not be unit), triggers included;
    // colliders that contain the origin are ignored. False when nothing is hit.
    bool raycast(Vector3 origin, Vector3 direction, float length, RaycastHit& hit) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The impulse an explosion gives a body centred at `bodyCenter`: the explosion point is first
// lowered by `upwardsModifier`; the impulse points from it to the body with magnitude
// force * (1 - distance / radius), and is zero at or beyond the radius and at zero distance
// (no direction to push in).
Vector3 explosionImpulse(Vector3 bodyCenter, float force, Vector3 position, float radius,
                         float upwardsModifier);

}  // namespace engine
