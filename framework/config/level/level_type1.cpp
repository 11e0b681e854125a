/*
 * Makes the level's index available to reflection, its one reflected field.
 */
#include "framework/config/level/level_type1.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(LevelType1)

void LevelType1::reflect(engine::Reflector<LevelType1>& r) { r.field("index", &LevelType1::index); }

}  // namespace Reusable
