/*
 * Adds the three virtual camera component types to the shared TypeRegistry, ready for lookup by
 * name.
 */
#include "engine/vcam/vcam_types.h"

#include "engine/vcam/camera_brain.h"
#include "engine/vcam/virtual_camera.h"
#include "engine/core/reflection.h"

namespace engine {

void registerVcamTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<VirtualCamera>();
    r.add<NoiseStage>();
    r.add<CameraBrain>();
}

}  // namespace engine
