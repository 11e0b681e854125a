/*
 * Takes the shared reflection entries from reflectCommon and adds SetupLevelIndex as an operation
 * of this class.
 */
#include "framework/managers/level3_manager.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(Level3Manager)

void Level3Manager::reflect(engine::Reflector<Level3Manager>& r) {
    reflectCommon(r);
    r.operation("SetupLevelIndex", &Level3Manager::SetupLevelIndex);
}

}  // namespace Reusable
