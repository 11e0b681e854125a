/*
 * Adds Animator to the shared type registry, making it available by name.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"

namespace engine {

void registerAnimTypes() { TypeRegistry::instance().add<Animator>(); }

}  // namespace engine
