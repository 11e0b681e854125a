#include "engine/vcam/vcam_module.h"

#include "engine/core/application.h"
#include "engine/vcam/camera_brain.h"

namespace engine {

void CameraBrainModule::frameRender(float dt) {
    World& world = app_.world();
    VirtualCamera* live = CameraBrain::pickLive(world.findObjectsOfType<VirtualCamera>());
    for (CameraBrain* brain : world.findObjectsOfType<CameraBrain>())
        if (brain->isActiveAndEnabled()) brain->step(live, dt);
}

}  // namespace engine
