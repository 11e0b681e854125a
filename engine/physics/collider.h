#pragma once
// Colliders: boxes and spheres with a centre and size in the object's frame, scaled by the
// transform. An enabled collider on an active object takes part in physics from the next step;
// disabling it (or deactivating its object) takes it out at once, without exit contacts. Changes of
// shape or flags go through the setters (or a field edit), which tell physics what changed: a
// collider that nothing touches costs nothing per step.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class PhysicsModule;
class Rigidbody;

class Collider : public Component {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // The rigid body this collider moves with: on its object or an ancestor, or nullptr (static).
    Rigidbody* attachedRigidbody() const;
    // Physics id (0 until first registered); pairs are ordered by it, which is registration order.
    uint32_t physicsId() const { return physicsId_; }

    void onEnable() override;
    void onDisable() override;
    void onEdit() override { changed(); }
    ~Collider() override;

    template <class R>
    static void reflectCollider(R& r) {
        r.field("center", &Collider::center_).field("isTrigger", &Collider::isTrigger_);
    }

    enum class Shape : uint8_t { Box, Sphere };
    Shape shape() const { return shape_; }

protected:
    explicit Collider(Shape shape) : shape_(shape) {}
    // Tells physics that the shape or flags changed (taken into account at the next step).
    void changed();

private:
    friend class PhysicsModule;
    Vector3 center_{};
    bool isTrigger_ = false;
    Shape shape_;
    PhysicsModule* registered_ = nullptr;  // the physics it is registered with, if any
    uint32_t physicsId_ = 0;
};

class BoxCollider final : public Collider {
    INDIGO_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(Shape::Box) {}
    Vector3 size() const { return size_; }
    void setSize(Vector3 s) {
        size_ = s;
        changed();
    }
    static void reflect(Reflector<BoxCollider>& r);

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
    INDIGO_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        changed();
    }
    static void reflect(Reflector<SphereCollider>& r);

private:
    float radius_ = 0.5f;
};

}  // namespace engine
