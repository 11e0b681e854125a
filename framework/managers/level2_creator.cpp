/*
 * Creating a level here just logs the shared placeholder warning; the method is also an operation,
 * callable through reflection.
 */
#include "framework/managers/level2_creator.h"

#include "engine/core/reflection.h"

#include "framework/managers/level_creator_log.h"

namespace Reusable {

void Level2Creator::CreateLevel() {
    logCreateLevelPlaceholder();
}

INDIGO_DEFINE_COMPONENT(Level2Creator)

void Level2Creator::reflect(engine::Reflector<Level2Creator>& r) {
    r.operation("CreateLevel", &Level2Creator::CreateLevel);
}

}  // namespace Reusable
