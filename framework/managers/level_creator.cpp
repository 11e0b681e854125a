/*
 * Answers a create request with the shared placeholder warning alone, whether called directly or
 * as a reflected operation.
 */
#include "framework/managers/level_creator.h"

#include "engine/core/reflection.h"

#include "framework/managers/level_creator_log.h"

namespace Reusable {

void LevelCreator::CreateLevel() {
    logCreateLevelPlaceholder();
}

INDIGO_DEFINE_COMPONENT(LevelCreator)

void LevelCreator::reflect(engine::Reflector<LevelCreator>& r) {
    r.operation("CreateLevel", &LevelCreator::CreateLevel);
}

}  // namespace Reusable
