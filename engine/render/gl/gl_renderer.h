#pragma once
// The one renderer: OpenGL ES 3.0 through libepoxy, GLSL ES 3.00 shaders, so that the same code runs
// on a desktop (Mesa serves ES contexts), headless on EGL and on WebGL 2. Every GL call of the game
// lives in engine/render/gl/.
//
// A frame: every enabled camera on an active object draws, by depth, into its target texture (whose
// pixels are then read back into RenderTexture::pixelBuffer()) or into the screen; after each camera
// the end-of-render subscribers hear of it (render_events.h). Then the screen-space canvases are
// drawn over the screen's picture. World-space canvases are part of the world: every camera draws them
// where they stand.
//
// What a camera draws, pass by pass (passes.h): the scene (MeshRenderers: a primitive or a model file
// of the assets, model.h, coloured by the material's main colour and texture, lit unless the
// material's shader is "Unlit", plus "_EmissionColor"; opaque parts grouped by geometry and texture
// and drawn instanced, so draw calls depend on the kinds of primitives in view, not on how many
// things the track holds; fading ones after, back to front), the particles (ParticleRenderers,
// simulated by particle_system.h, drawn as camera-facing squares), then world-space canvases
// (tessellated by ui_tessellator.h).
//
// Requires a current GL ES 3 context for its whole life (made by the platform layer).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/image_file.h"

namespace engine {
class World;
class AssetDatabase;
}  // namespace engine

namespace engine::gl {

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
    int64_t triangles = 0;
    int cameras = 0;
    int glErrors = 0;  // GL errors seen during the frame (0 in a healthy renderer)
    int targets = 0;   // render textures holding GPU buffers after the frame
};

// A renderer that cannot start (a shader that does not compile, a screen framebuffer that cannot be
// made): the game stops with this message instead of drawing black.
class GlStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The GL errors a renderer has seen, for the inspector.
struct GlErrorLog {
    int64_t total = 0;
    unsigned last = 0;        // the last error's code
    int64_t lastFrame = -1;   // the frame it came in
    int64_t loggedFrame = -1;
};

class GlRenderer {
public:
    static constexpr int kErrorLogFrames = 600;
    // `assets` finds models and images (may be null: models draw as cubes, images as their tint).
    // Throws GlStartupError when its shaders do not build.
    explicit GlRenderer(AssetDatabase* assets);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The screen is the default framebuffer of the window, of `pixels` size.
    void setWindowScreen(Vector2 pixels);
    // The screen is a framebuffer of our own (offscreen runs) of that size, drawn with `samples`
    // samples per pixel (0 or 1: no multisampling; more than the driver offers: its most). Throws
    // GlStartupError when the framebuffer cannot be made.
    void setOffscreenScreen(int width, int height, int samples = 0);
    Vector2 screenPixels() const;

    // Draws one frame. `logicalScreen` is the size the UI is laid out for (Input::screenSize());
    // the screen's picture may have another size of the same shape. `dt` advances particles.
    void renderFrame(World& world, Vector2 logicalScreen, float dt);

    // The screen's current picture, bottom row first.
    Image8 readScreen();

    const FrameStats& lastFrame() const { return stats_; }
    const GlErrorLog& glErrors() const { return errors_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
    GlErrorLog errors_;
};

}  // namespace engine::gl
