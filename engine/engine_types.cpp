/*
 * Hands registration to five per-module functions, called in a fixed sequence; types of a further
 * module need their own call added here.
 */
#include "engine/engine_types.h"

#include "engine/core/reflection.h"
#include "engine/anim/anim_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "engine/vcam/vcam_types.h"

namespace engine {

void registerEngineTypes() {
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
    registerVcamTypes();
    registerAnimTypes();
}

}  // namespace engine
