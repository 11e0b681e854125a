/*
 * Exposes a body's two flags, mass and drag to reflection by name, with a check that warns about a
 * negative mass.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(Rigidbody)

void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    // Member pointers bypass the setters, so calling changed() is left to onEdit().
    r.field("isKinematic", &Rigidbody::isKinematic_).field("useGravity", &Rigidbody::useGravity_);
    r.field("mass", &Rigidbody::mass_).field("drag", &Rigidbody::drag_);
    r.check([](const Rigidbody& b, LoadCheck& at) {
        if (b.mass() < 0) at.warn("mass", "the mass " + Json(b.mass()).dump() + " is negative");
    });
}

}  // namespace engine
