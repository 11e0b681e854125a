// Rendering with no display: an OpenGL ES 3.0 context on Mesa's surfaceless EGL platform, with no
// surface at all; the renderer draws into a framebuffer of its own.
#include <epoxy/egl.h>

#include "engine/platform/display.h"

namespace engine {
namespace {

// Owns the EGL display connection and the context. open() must succeed before the object is handed
// out; from then on the context stays current until the destructor runs.
class EglOffscreen final : public Display {
public:
    // Each step depends on the one before. A failure sets the error and returns at once, leaving
    // whatever was already acquired in the members for the destructor to release.
    bool open(int width, int height, std::string& error) {
        size_ = {static_cast<float>(width), static_cast<float>(height)};
        // Through eglGetProcAddress: epoxy assumes EGL 1.4 until a display exists, and calling the
        // platform entry point directly aborts.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            error = "EGL has no eglGetPlatformDisplayEXT (is Mesa's libegl-mesa0 installed?)";
            return false;
        }
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            error = "EGL could not open Mesa's surfaceless display";
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            error = "EGL does not offer OpenGL ES";
            return false;
        }
        // The surface type is named although no pbuffer is made: left out, EGL would look for
        // configurations that support windows, which a surfaceless display does not offer.
        const EGLint attrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                EGL_DEPTH_SIZE, 24, EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        // The call can succeed with no match, so the count is tested too.
        if (!eglChooseConfig(display_, attrs, &config, 1, &count) || count < 1) {
            error = "EGL has no configuration for OpenGL ES 3";
            return false;
        }
        const EGLint ctx[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, ctx);
        if (context_ == EGL_NO_CONTEXT) {
            error = "EGL could not make an OpenGL ES 3.0 context";
            return false;
        }
        // Passing no surface for drawing and reading needs a driver that supports surfaceless
        // contexts, hence the separate error.
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            error = "EGL could not make the context current without a surface";
            return false;
        }
        return true;
    }

    ~EglOffscreen() override {
        if (display_ != EGL_NO_DISPLAY) {
            // The context is released from the thread first, because EGL defers destroying one
            // that is still current.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            eglTerminate(display_);
        }
    }

    // No events arrive and nobody can ask to close, so whoever runs the loop must end it by
    // another condition.
    bool poll(std::vector<InputEvent>&) override { return true; }
    // The size requested in open(), not a measured one, as there is no surface to ask.
    Vector2 drawableSize() const override { return size_; }
    bool offscreen() const override { return true; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    Vector2 size_;
};

}  // namespace

std::unique_ptr<Display> openOffscreen(int width, int height, std::string& error) {
    auto d = std::make_unique<EglOffscreen>();
    // Returning here destroys the half-opened object, which cleans up through its destructor.
    if (!d->open(width, height, error)) return nullptr;
    return d;
}

}  // namespace engine
