/*
 * Exposes the pool's two steering bounds to reflection under their member names.
 */
#include "pants/pool_script.h"

#include "engine/core/reflection.h"

INDIGO_DEFINE_COMPONENT(PoolScript)

void PoolScript::reflect(engine::Reflector<PoolScript>& r) {
    r.field("minClamp", &PoolScript::minClamp).field("maxClamp", &PoolScript::maxClamp);
}
