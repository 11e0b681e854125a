/*
 * Lists each collider shape's editable fields, the shared ones first through reflectCollider, and
 * attaches a check that warns about unusable dimensions.
 */
#include "engine/physics/collider.h"

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(BoxCollider)

INDIGO_DEFINE_COMPONENT(SphereCollider)

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    reflectCollider(r);
    r.field("size", &BoxCollider::size_);
    r.check([](const BoxCollider& c, LoadCheck& at) {
        const Vector3 s = c.size();
        // Negated so that a NaN side, which fails every comparison, warns too.
        if (!(s.x > 0 && s.y > 0 && s.z > 0))
            at.warn("size", "the collider size " + Json::array({s.x, s.y, s.z}).dump() + " has a zero or negative side");
    });
}

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    reflectCollider(r);
    r.field("radius", &SphereCollider::radius_);
    r.check([](const SphereCollider& c, LoadCheck& at) {
        // Physics takes the absolute value, so -0.5 warns here yet acts as 0.5.
        if (!(c.radius() > 0)) at.warn("radius", "the collider radius " + Json(c.radius()).dump() + " is not positive");
    });
}

}  // namespace engine
