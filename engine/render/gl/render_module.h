#pragma once
// The rendering module: in the frame's render step (after the camera brain has placed the cameras)
// it draws every camera and the screen-space UI through the GL renderer onto the display's picture,
// in every frame that is drawn (FrameClock::drawn).
// The loop owner presents the picture after the frame (and after the inspector has drawn over it).
#include <memory>

#include "engine/core/module.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {
class AssetDatabase;
class Display;
}  // namespace engine

namespace engine::gl {

class RenderModule final : public Module {
public:
    // `display` has made the GL context current; it must outlive the module. An offscreen picture is
    // drawn with `samples` samples per pixel (0: no multisampling; a window asks its own). It draws the
    // world it is installed on, for the screen of the Input that world provides.
    RenderModule(AssetDatabase& assets, Display& display, int samples = 0);
    void frameRender(float dt) override;
    GlRenderer& renderer() { return renderer_; }

private:
    Display& display_;
    GlRenderer renderer_;
    float undrawnTime_ = 0;  // the time of the frames run since the last one drawn
};

}  // namespace engine::gl
