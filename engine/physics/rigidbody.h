#pragma once
// A rigid body: kinematic bodies are moved by their transform; dynamic ones by Bullet (gravity,
// impulses, resting on non-trigger colliders) and written back to their transform each step. The
// body's own object is what moves, also when its collider sits on a descendant (the collider's object
// is carried along as a child is). A body with several colliders is simulated on its first
// non-trigger collider (else its first one); the others are carried along and never push it.
// Flags changed at run time (through the setters or a field edit) take effect at the next physics
// step; so do impulses.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Rigidbody final : public Component {
    INDIGO_COMPONENT(Rigidbody)
public:
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic) { set(isKinematic_, kinematic); }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool gravity) { set(useGravity_, gravity); }
    float mass() const { return mass_; }
    void setMass(float mass) { set(mass_, mass); }
    float drag() const { return drag_; }
    void setDrag(float drag) { set(drag_, drag); }

    // An explosion as an impulse: the point is lowered by upwardsModifier, the body's centre gets,
    // away from it, force * (1 - distance / radius), nothing beyond the radius. Applied at the next step.
    void addExplosionForce(float force, Vector3 position, float radius, float upwardsModifier);
    void addImpulse(Vector3 impulse);
    // An impulse struck at a world point: it pushes the body and spins it about its centre of mass
    // (a blow at one end of a plank turns it). Applied at the next step, like addImpulse.
    void addImpulseAtPosition(Vector3 impulse, Vector3 point);

    // A body that appears takes the colliders of its object and its descendants along.
    void onCreate() override;
    void onEdit() override { changed(); }

    static void reflect(Reflector<Rigidbody>& r);

private:
    friend class PhysicsModule;
    template <class T>
    void set(T& field, T value) {
        if (field == value) return;
        field = value;
        changed();
    }
    void changed();

    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1;
    float drag_ = 0;
    struct PendingImpulse {
        Vector3 impulse;
        Vector3 point;
        bool atPoint = false;  // false: through the centre of mass
    };
    std::vector<PendingImpulse> pendingImpulses_;
    // The collider whose simulated pose moves the body (its first non-trigger collider, else its
    // first one), chosen afresh in every physics pass.
    uint64_t driverPass_ = 0;
    uint32_t driver_ = 0;
    bool driverIsTrigger_ = false;
};

}  // namespace engine
