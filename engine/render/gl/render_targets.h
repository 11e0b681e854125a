#pragma once
// Where cameras draw: the buffers of render textures (made when a camera first draws into one, freed
// at the next frame once the texture is gone or back in its pool) and the screen (a window's default
// framebuffer, or a framebuffer of our own offscreen, multisampled if asked and resolved after the
// frame).
#include <memory>
#include <vector>

#include "engine/render/gl/gl_objects.h"

namespace engine {
class RenderTexture;
}

namespace engine::gl {

struct TargetBuffers {
    std::weak_ptr<RenderTexture> texture;
    Framebuffer fbo;
    Renderbuffer color, depth;
    int width = 0, height = 0, depthBits = 0;
    // (Re)makes the buffers at that size; false (and said) when the framebuffer is incomplete.
    bool make(int width, int height, int depthBits);
};

class TargetPool {
public:
    // The buffers of a texture, made or remade to its size.
    TargetBuffers& buffers(const std::shared_ptr<RenderTexture>& texture);
    // Frees the buffers of textures that are gone or given back to the pool.
    void sweep();
    size_t size() const { return targets_.size(); }

private:
    std::vector<TargetBuffers> targets_;
};

class Screen {
public:
    // The window's default framebuffer of that size.
    void useWindow(int width, int height);
    // A framebuffer of our own; throws GlStartupError when it cannot be made.
    void useOffscreen(int width, int height, int samples);
    GLuint drawFramebuffer() const { return multisampled_ ? multisampled_.id() : own_.fbo.id(); }
    GLuint framebuffer() const { return own_.fbo.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Resolves a multisampled picture into the screen's own framebuffer.
    void resolve();

private:
    TargetBuffers own_;
    Framebuffer multisampled_;
    Renderbuffer msColor_, msDepth_;
    int width_ = 1, height_ = 1;
};

}  // namespace engine::gl
