#pragma once
// An off-screen image a camera can draw into instead of the screen (screenshots, mirrors). Headless
// nothing is drawn; with a window the renderer fills `pixelBuffer()` after the camera has rendered.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class RenderTexture final : public Asset {
    INDIGO_ASSET(RenderTexture)
public:
    // Sizes are clamped to 1..kMaxSize pixels when a texture is made or its buffer is taken.
    static constexpr int32_t kMaxSize = 16384;

    int32_t width = 256;
    int32_t height = 256;
    int32_t depth = 24;  // depth buffer bits: 0 (none), 16, 24 or 32

    static void reflect(Reflector<RenderTexture>& r);

    // RGBA, 8 bits per channel, rows from the bottom up (as OpenGL reads them back):
    // width * height * 4 bytes, zeroed until something renders into it.
    std::vector<uint8_t>& pixelBuffer();

    // A texture of at least 1x1 pixels from the pool: a released one of the same size and depth is
    // handed out again (with zeroed pixels), otherwise a new one is made.
    static std::shared_ptr<RenderTexture> getTemporary(int32_t width, int32_t height, int32_t depth = 0);
    // Gives a temporary texture back to the pool. Its pixels are freed at once and the renderer frees
    // its GPU buffers on its next frame: a released texture holds no picture memory (a burst of
    // screenshots must not keep its tens of megabytes for the rest of the game). Releasing one that is
    // not temporary, or one that was already released, is a logged warning and changes nothing.
    static void releaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    bool isTemporary() const { return temporary_; }
    bool isReleased() const { return released_; }
    // Bytes the pixel buffer holds now (0 once released).
    size_t pixelBytesHeld() const { return pixels_.capacity(); }
    // Released textures kept for reuse, by the picture memory they will take again when handed out: at
    // most kPoolBytes (width * height * 4 each) and kPoolSize of them; the oldest are dropped first.
    static constexpr size_t kPoolSize = 8;
    static constexpr size_t kPoolBytes = size_t{32} << 20;
    static size_t pooledCount();

private:
    std::vector<uint8_t> pixels_;
    bool temporary_ = false;
    bool released_ = false;
};

}  // namespace engine
