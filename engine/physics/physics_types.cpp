/*
 * Enters both collider kinds and the rigid body in the one TypeRegistry that instance() hands out.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/reflection.h"

namespace engine {

void registerPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<BoxCollider>();
    r.add<SphereCollider>();
    r.add<Rigidbody>();
}

}  // namespace engine
