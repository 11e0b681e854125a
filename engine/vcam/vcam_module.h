#pragma once
// The camera brain's frame step: in the render step every CameraBrain of an active object moves its
// camera to the live virtual camera. Add it to the application before the rendering module, so that
// the cameras are in place when the frame is drawn.
#include "engine/core/module.h"

namespace engine {

class Application;

class CameraBrainModule final : public Module {
public:
    explicit CameraBrainModule(Application& app) : app_(app) {}
    void frameRender(float dt) override;

private:
    Application& app_;
};

}  // namespace engine
