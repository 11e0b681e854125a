/*
 * Defines the two collider components and lists their fields for reflection, the shared centre and
 * trigger flag first.
 */
#include "engine/physics/collider.h"

#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(BoxCollider)

INDIGO_DEFINE_COMPONENT(SphereCollider)

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    reflectCollider(r);
    // Bound to the member, not setSize(), so physics learns of an edit through onEdit().
    r.field("size", &BoxCollider::size_);
}

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    reflectCollider(r);
    r.field("radius", &SphereCollider::radius_);
}

}  // namespace engine
