/*
 * Makes, finds and frees the framebuffers that cameras draw into. The pool keeps one set of
 * buffers per render texture, matched through a weak pointer so that it does not keep the texture
 * alive. The screen is either the window's default framebuffer or one of its own, with an optional
 * multisampled framebuffer in front that must be resolved before the picture is read.
 */
#include "engine/render/gl/render_targets.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_texture.h"

namespace engine::gl {

// Leaves the new framebuffer bound. The size is recorded before the completeness check, so a
// failed target is not tried again, nor warned about, until its texture changes.
bool TargetBuffers::make(int w, int h, int bits) {
    width = w, height = h, depthBits = bits;
    // New owners first: the old buffers (a texture that changed size) go as they are replaced.
    fbo = Framebuffer::make();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
    color = Renderbuffer::make();
    glBindRenderbuffer(GL_RENDERBUFFER, color.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.id());
    // Even a texture asked without depth gets one: the world must still be drawn front to back.
    depth = Renderbuffer::make();
    glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
    // 0 and 24 bits both give a 24-bit buffer, 16 gives a 16-bit one.
    glRenderbufferStorage(GL_RENDERBUFFER, bits > 16 || bits == 0 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("A render texture of " + std::to_string(w) + "x" + std::to_string(h) + " could not be made");
        return false;
    }
    return true;
}

// The reference points into a vector: adding another texture or sweeping can invalidate it, so it
// should not be kept.
TargetBuffers& TargetPool::buffers(const std::shared_ptr<RenderTexture>& tex) {
    tex->pixelBuffer();  // clamps the size
    for (TargetBuffers& t : targets_)
        if (t.texture.lock() == tex) {
            if (t.width != tex->width || t.height != tex->height || t.depthBits != tex->depth) t.make(tex->width, tex->height, tex->depth);
            return t;
        }
    TargetBuffers t;
    t.texture = tex;
    t.make(tex->width, tex->height, tex->depth);
    targets_.push_back(std::move(t));
    return targets_.back();
}

void TargetPool::sweep() {
    std::erase_if(targets_, [](TargetBuffers& t) {
        auto tex = t.texture.lock();
        return !tex || tex->isReleased();
    });
}

// With own_ empty, drawing goes to the default framebuffer. A size of zero is raised to 1.
void Screen::useWindow(int width, int height) {
    own_ = {};
    multisampled_.reset();
    msColor_.reset();
    msDepth_.reset();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// Starts from useWindow, which drops the old buffers and clamps the size used below.
void Screen::useOffscreen(int width, int height, int samples) {
    useWindow(width, height);
    if (!own_.make(width_, height_, 24))
        throw GlStartupError("the screen's framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " could not be made");
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    // With 0 or 1 samples the picture is drawn straight into own_.
    if (samples <= 1) return;
    multisampled_ = Framebuffer::make();
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_.id());
    msColor_ = Renderbuffer::make();
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_.id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_.id());
    msDepth_ = Renderbuffer::make();
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_.id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("Multisampling is not available here; the picture is drawn without it");
        // Without this framebuffer drawFramebuffer() falls back to own_, which is already
        // complete.
        multisampled_.reset();
        msColor_.reset();
        msDepth_.reset();
    }
}

// Only colour is copied, between equal rectangles as a multisampled blit requires. Afterwards own_
// is bound for both reading and drawing; without multisampling the bindings stay as they were.
void Screen::resolve() {
    if (!multisampled_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, own_.fbo.id());
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, own_.fbo.id());
}

}  // namespace engine::gl
