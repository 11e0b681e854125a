#include "engine/physics/rigidbody.h"

#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(Rigidbody)

void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    r.field("isKinematic", &Rigidbody::isKinematic).field("useGravity", &Rigidbody::useGravity);
    r.field("mass", &Rigidbody::mass).field("drag", &Rigidbody::drag);
}

}  // namespace engine
