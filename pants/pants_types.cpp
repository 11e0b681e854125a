/*
 * Puts the pant, pool and spray gate components into the engine's shared type registry, one add
 * call each.
 */
#include "pants/pants_types.h"

#include "engine/core/reflection.h"
#include "pants/pant_script.h"
#include "pants/pool_script.h"
#include "pants/spray_gate_script.h"

void registerPantsTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<PantScript>();
    r.add<PoolScript>();
    r.add<SprayGateScript>();
}
