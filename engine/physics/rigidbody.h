#pragma once
// A rigid body: kinematic bodies are moved by their transform; dynamic ones by Bullet (gravity,
// impulses, resting on non-trigger colliders) and written back to their transform each step. The
// body's own object is what moves, also when its collider sits on a descendant (the collider's object
// is carried along as a child is). A body with several colliders is simulated on its first
// non-trigger collider (else its first one); the others are carried along and never push it.
// Flags changed at run time take effect at the next physics step; so do impulses.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Rigidbody final : public Component {
    INDIGO_COMPONENT(Rigidbody)
public:
    Rigidbody() { ++lifeVersion_; }
    ~Rigidbody() override { ++lifeVersion_; }
    // Changes whenever a rigid body is made or freed: the physics module's cache of which body a
    // collider rides with keys on it (and on the collider's own moves, which re-parenting makes).
    static uint64_t lifeVersion() { return lifeVersion_; }

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    float drag = 0;

    // An explosion as an impulse: the point is lowered by upwardsModifier, the body's centre gets,
    // away from it, force * (1 - distance / radius), nothing beyond the radius. Applied at the next step.
    void addExplosionForce(float force, Vector3 position, float radius, float upwardsModifier);
    void addImpulse(Vector3 impulse) { pendingImpulses_.push_back(impulse); }

    static void reflect(Reflector<Rigidbody>& r);

private:
    friend class PhysicsModule;
    std::vector<Vector3> pendingImpulses_;
    // The collider whose simulated pose moves the body (its first non-trigger collider, else its
    // first one), chosen afresh in every physics pass.
    uint64_t driverPass_ = 0;
    uint32_t driver_ = 0;
    bool driverIsTrigger_ = false;
    static inline uint64_t lifeVersion_ = 1;
};

}  // namespace engine
