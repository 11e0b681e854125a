/*
 * CreateLevel forwards to the shared placeholder log and changes no state; reflection offers it as
 * an operation too.
 */
#include "framework/managers/level3_creator.h"

#include "engine/core/reflection.h"

#include "framework/managers/level_creator_log.h"

namespace Reusable {

void Level3Creator::CreateLevel() {
    logCreateLevelPlaceholder();
}

INDIGO_DEFINE_COMPONENT(Level3Creator)

void Level3Creator::reflect(engine::Reflector<Level3Creator>& r) {
    r.operation("CreateLevel", &Level3Creator::CreateLevel);
}

}  // namespace Reusable
