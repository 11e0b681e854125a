#pragma once
// The camera brain's frame step: in the render step every CameraBrain of an active object moves its
// camera to the live virtual camera. Add it to the application before the rendering module, so that
// the cameras are in place when the frame is drawn. The virtual cameras and brains are found again
// only when components come or go (World::structureVersion), not by a walk over every component of
// the world each frame.
#include <cstdint>
#include <vector>

#include "engine/core/module.h"
#include "engine/core/object.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

class CameraBrainModule final : public Module {
public:
    void frameRender(float dt) override;

private:
    void refresh();

    uint64_t version_ = 0;  // world structure version the lists below were made for
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<VirtualCamera*> live_;  // scratch, kept for its capacity
};

}  // namespace engine
