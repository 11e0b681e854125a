/*
 * Publishes the pool's two steering bounds by name and has their order checked, so that a scene
 * with crossed bounds is reported.
 */
#include "pants/pool_script.h"

#include <string>

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"

INDIGO_DEFINE_COMPONENT(PoolScript)

void PoolScript::reflect(engine::Reflector<PoolScript>& r) {
    r.field("minClamp", &PoolScript::minClamp).field("maxClamp", &PoolScript::maxClamp);
    // Equal bounds draw no warning: they hold the lead pant at one x.
    r.check([](const PoolScript& pool, engine::LoadCheck& at) {
        if (pool.minClamp > pool.maxClamp)
            at.warn("minClamp", "minClamp " + engine::Json(pool.minClamp).dump() + " is above maxClamp " +
                                    engine::Json(pool.maxClamp).dump() + ": in this pool the lead pant is held at " +
                                    "maxClamp whatever the finger does");
    });
}
