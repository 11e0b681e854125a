#include "engine/engine_types.h"

#include "engine/core/reflection.h"
#include "engine/physics/physics_types.h"

namespace engine {

void registerEngineTypes() {
    registerPhysicsTypes();
}

}  // namespace engine
