/*
 * Reflects what the manager base shares through reflectCommon, then adds SetupLevelIndex as an
 * operation of this class.
 */
#include "framework/managers/level2_manager.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(Level2Manager)

void Level2Manager::reflect(engine::Reflector<Level2Manager>& r) {
    reflectCommon(r);
    r.operation("SetupLevelIndex", &Level2Manager::SetupLevelIndex);
}

}  // namespace Reusable
