#pragma once
// Colliders: boxes and spheres with a centre and size in the object's frame, scaled by the
// transform. An enabled collider on an active object takes part in physics from the next step;
// disabling it (or deactivating its object) takes it out at once, without exit contacts.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    Vector3 center{};
    bool isTrigger = false;

    // The rigid body this collider moves with: on its object or an ancestor, or nullptr (static).
    Rigidbody* attachedRigidbody() const;
    // Physics id (0 until first registered); pairs are ordered by it, which is registration order.
    uint32_t physicsId() const { return physicsId_; }

    void onEnable() override;
    void onDisable() override;
    ~Collider() override;

    template <class R>
    static void reflectCollider(R& r) {
        r.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
    }

    enum class Shape : uint8_t { Box, Sphere };
    Shape shape() const { return shape_; }

protected:
    explicit Collider(Shape shape) : shape_(shape) {}

private:
    friend class PhysicsModule;
    Shape shape_;
    uint32_t physicsId_ = 0;
    bool registered_ = false;
};

class BoxCollider final : public Collider {
    INDIGO_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(Shape::Box) {}
    Vector3 size{1, 1, 1};
    static void reflect(Reflector<BoxCollider>& r);
};

class SphereCollider final : public Collider {
    INDIGO_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius = 0.5f;
    static void reflect(Reflector<SphereCollider>& r);
};

}  // namespace engine
