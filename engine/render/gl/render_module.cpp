#include "engine/render/gl/render_module.h"

#include "engine/core/world.h"
#include "engine/platform/display.h"
#include "engine/platform/input.h"

namespace engine::gl {

RenderModule::RenderModule(AssetDatabase& assets, Display& display, int samples) : display_(display), renderer_(&assets) {
    Vector2 s = display.drawableSize();
    if (display.offscreen()) renderer_.setOffscreenScreen(static_cast<int>(s.x), static_cast<int>(s.y), samples);
    else renderer_.setWindowScreen(s);
}

void RenderModule::frameRender(float dt) {
    // A frame not drawn passes its time on to the next drawn one, so that what the renderer moves
    // itself (particles) keeps the game's pace.
    if (world() && !world()->clock().drawn) {
        undrawnTime_ += dt;
        return;
    }
    if (!display_.offscreen()) renderer_.setWindowScreen(display_.drawableSize());
    if (!world()) return;
    const Input* input = world()->service<Input>();
    renderer_.renderFrame(*world(), input ? input->screenSize() : display_.drawableSize(), dt + undrawnTime_);
    undrawnTime_ = 0;
}

}  // namespace engine::gl
