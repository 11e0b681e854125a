/*
 * Draws one frame of a world with OpenGL: each camera into its target texture or the screen, then
 * the screen-space canvases on top. Particles are stepped and the UI laid out once before the
 * camera loop, however many cameras draw. The passes, GPU resources and scratch buffers live in
 * Impl and are reused from frame to frame. The screen has to be set up through setWindowScreen or
 * setOffscreenScreen to have the intended size, and readScreen fetches the picture that the end of
 * renderFrame resolved.
 */
#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"  // typeInfoOf<T> is instantiated here, not left to other files
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/gl/passes.h"
#include "engine/render/gl/render_targets.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_events.h"
#include "engine/render/render_texture.h"
#include "engine/render/ui_tessellator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine::gl {
namespace {

const char* errorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "an unknown GL error";
    }
}

}  // namespace

struct GlRenderer::Impl {
    explicit Impl(AssetDatabase* a) : assets(a), gpu(a), ui(programs, gpu), scene(programs, gpu, ui), particles(programs, gpu), tessellator(gpu) {}

    AssetDatabase* assets;
    // Members are built in the order declared and later ones are handed earlier ones: gpu and
    // programs must stay above the passes, and ui above scene. Destruction runs the other way
    // round.
    GpuResources gpu;
    Programs programs;
    UiPass ui;
    ScenePass scene;
    ParticlePass particles;
    ParticleSystem particleSystem;
    UiTessellator tessellator;
    TargetPool targets;
    Screen screen;

    // Renderers found again only when components come or go.
    uint64_t structureVersion = ~0ull;
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<Ref<ParticleRenderer>> emitters;
    uint64_t frameNo = 0;

    // Scratch, kept for their capacity.
    std::vector<ParticleSprite> sprites;
    // Shared by world and screen canvases, so it is cleared before each use.
    UiMesh uiMesh;

    // Without assets this is an empty font, for which layoutText produces no quads.
    const Font& font() const {
        static const Font none;
        return assets ? Font::ui(*assets) : none;
    }

    // The initial version of ~0 makes the first frame come here even for a world at version 0.
    void refresh(World& world) {
        structureVersion = world.structureVersion();
        meshes.clear();
        emitters.clear();
        // Both types are final: comparing type descriptions finds them without a dynamic_cast per
        // component (copies made and destroyed in play bring us here often).
        const TypeInfo& mesh = typeInfoOf<MeshRenderer>();
        const TypeInfo& emitter = typeInfoOf<ParticleRenderer>();
        for (Component* c : world.components()) {
            const TypeInfo& type = c->typeInfo();
            // The cast is unchecked; it holds because the descriptions are the same object, which
            // means exactly this type.
            if (&type == &mesh) meshes.emplace_back(static_cast<MeshRenderer*>(c));
            else if (&type == &emitter) emitters.emplace_back(static_cast<ParticleRenderer*>(c));
        }
    }

    // One camera into the framebuffer bound now: the scene, its particles, the world's canvases.
    void renderCamera(const Camera& cam, int width, int height, const std::vector<Canvas*>& worldCanvases, FrameStats& stats) {
        CameraView view = CameraView::of(cam, width, height);
        scene.draw(view, meshes, stats);
        // The buffer still holds the previous camera's sprites; left in, they would be drawn
        // again.
        sprites.clear();
        particleSystem.sprites(emitters, sprites);
        particles.draw(view, sprites, stats);
        if (!worldCanvases.empty()) {
            uiMesh.clear();
            tessellator.world(worldCanvases, font(), uiMesh);
            // World canvases use the camera's own view-projection, so they are placed in the scene
            // like its meshes, and they go last, after the particles.
            ui.draw(uiMesh, view.viewProj, {width, height, true, false, true, false}, stats);
        }
    }
};

GlRenderer::GlRenderer(AssetDatabase* assets) : impl_(std::make_unique<Impl>(assets)) {}

// Every GL object goes with its owner, while the context still lives.
GlRenderer::~GlRenderer() = default;

void GlRenderer::setWindowScreen(Vector2 pixels) { impl_->screen.useWindow(static_cast<int>(pixels.x), static_cast<int>(pixels.y)); }

void GlRenderer::setOffscreenScreen(int width, int height, int samples) { impl_->screen.useOffscreen(width, height, samples); }

Vector2 GlRenderer::screenPixels() const {
    return {static_cast<float>(impl_->screen.width()), static_cast<float>(impl_->screen.height())};
}

void GlRenderer::renderFrame(World& world, Vector2 logicalScreen, float dt) {
    Impl& d = *impl_;
    stats_ = {};
    ++d.frameNo;
    // Must come before the particle step, which walks the emitters this rebuilds.
    if (world.structureVersion() != d.structureVersion) d.refresh(world);
    d.particleSystem.step(d.emitters, dt);
    d.targets.sweep();

    layoutUi(world);
    std::vector<Canvas*> worldCanvases, screenCanvases;
    for (Canvas* c : Canvas::rootCanvasesInDrawOrder()) (c->screenSpace() ? screenCanvases : worldCanvases).push_back(c);

    const Screen& screen = d.screen;
    bool screenDrawn = false;
    // allCameras returns a sorted copy, so a subscriber that enables or disables a camera does not
    // change the list being walked.
    for (Camera* cam : Camera::allCameras()) {
        // Taken before anything is drawn, to tell after the event whether this camera still
        // exists.
        Ref<Camera> alive(cam);
        // Holding a shared pointer here keeps the texture alive through the drawing and the
        // read-back.
        std::shared_ptr<RenderTexture> target = cam->targetTexture;
        if (target) {
            TargetBuffers& t = d.targets.buffers(target);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
            d.renderCamera(*cam, t.width, t.height, worldCanvases, stats_);
            std::vector<uint8_t>& px = target->pixelBuffer();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // Waits for the GPU, then writes 4 bytes per pixel, bottom row first: 256 x 256 takes
            // 262144 bytes. Being done before endCameraRendering, it lets subscribers find this
            // camera's finished picture in the buffer.
            glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, screen.drawFramebuffer());
            d.renderCamera(*cam, screen.width(), screen.height(), worldCanvases, stats_);
            screenDrawn = true;
        }
        ++stats_.cameras;
        RenderPipeline::endCameraRendering(*cam);
        if (!alive) break;  // a subscriber destroyed the camera list under us: draw the rest next frame
    }

    // The last camera may have left a texture's framebuffer bound, and the canvases belong on the
    // screen.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.drawFramebuffer());
    // No camera has cleared the screen, so it is blacked out here instead of keeping old contents.
    // glClear obeys write masks and the scissor box, hence the state is set first.
    if (!screenDrawn) {
        applyState({screen.width(), screen.height(), false, true, false, false});
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!screenCanvases.empty()) {
        // At least 1 each way, since a zero extent would make the projection divide by zero. The
        // origin is the bottom left: with a logical width of 640, x = 320 is the middle whatever
        // the pixel width.
        Vector2 s{std::max(logicalScreen.x, 1.0f), std::max(logicalScreen.y, 1.0f)};
        d.uiMesh.clear();
        d.tessellator.screen(screenCanvases, d.font(), d.uiMesh);
        d.ui.draw(d.uiMesh, Matrix4::orthographic(0, s.x, 0, s.y, -10000, 10000), {screen.width(), screen.height(), false, false, true, false},
                  stats_);
    }
    // Has to follow the canvases, or the resolved picture that readScreen reads would lack them.
    d.screen.resolve();
    // What comes after the frame (the inspector) finds GL's own winding.
    glFrontFace(GL_CCW);
    stats_.targets = static_cast<int>(d.targets.size());
    // GL can hold several error flags and returns one per call, so the loop runs until none is
    // left. Errors raised by other GL code since the previous frame are counted here as well.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++stats_.glErrors;
        ++errors_.total;
        errors_.last = e;
        errors_.lastFrame = static_cast<int64_t>(d.frameNo);
    }
    // Said in every mode, at most once in kErrorLogFrames frames: a fault that repeats every frame
    // must not flood the log.
    if (stats_.glErrors && (errors_.loggedFrame < 0 || static_cast<int64_t>(d.frameNo) - errors_.loggedFrame >= kErrorLogFrames)) {
        Log::warning(std::string("GL error ") + errorName(errors_.last) + " in frame " + std::to_string(d.frameNo) + " (" +
                     std::to_string(errors_.total) + " so far; said at most every " + std::to_string(kErrorLogFrames) + " frames)");
        // Set only when a message was written; frames in between still add to the total that the
        // next message reports.
        errors_.loggedFrame = static_cast<int64_t>(d.frameNo);
    }
}

// Call it after renderFrame. Rows come bottom first, and the screen's framebuffer stays bound
// afterwards.
Image8 GlRenderer::readScreen() {
    Impl& d = *impl_;
    Image8 img;
    img.width = d.screen.width();
    img.height = d.screen.height();
    // Widened before multiplying, so that a large screen cannot overflow int. 1280 x 720 needs
    // 3686400 bytes.
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, d.screen.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

}  // namespace engine::gl
