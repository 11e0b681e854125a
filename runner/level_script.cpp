/*
 * Registers the component type with a reflection that exposes nothing.
 */
#include "runner/level_script.h"

#include "engine/core/reflection.h"

INDIGO_DEFINE_COMPONENT(LevelScript)

void LevelScript::reflect(engine::Reflector<LevelScript>&) {}
