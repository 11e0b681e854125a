/*
 * Fixes the renderer's screen from the kind of display when built, then draws the application's
 * world to it on each render step.
 */
#include "engine/render/gl/render_module.h"

#include "engine/runtime/application.h"
#include "engine/platform/display.h"

namespace engine::gl {

RenderModule::RenderModule(Application& app, Display& display, int samples) : app_(app), display_(display), renderer_(&app.assets()) {
    Vector2 s = display.drawableSize();
    if (display.offscreen()) renderer_.setOffscreenScreen(static_cast<int>(s.x), static_cast<int>(s.y), samples);
    else renderer_.setWindowScreen(s);
}

void RenderModule::frameRender(float dt) {
    // A window may have been resized since the last frame; an offscreen picture keeps its first
    // size.
    if (!display_.offscreen()) renderer_.setWindowScreen(display_.drawableSize());
    renderer_.renderFrame(app_.world(), app_.input().screenSize(), dt);
}

}  // namespace engine::gl
