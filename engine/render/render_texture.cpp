/*
 * Provides off-screen images with a CPU pixel buffer made on demand, and a pool that recycles
 * temporary ones. A temporary texture goes from getTemporary() to its user and back through
 * releaseTemporary(), which frees its pixels and keeps the object for a later request of equal
 * size and depth. The pool is one list for the whole program, oldest release at the front.
 */
#include "engine/render/render_texture.h"

#include "engine/core/reflection.h"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

std::deque<std::shared_ptr<RenderTexture>>& pool() {
    static std::deque<std::shared_ptr<RenderTexture>> p;
    return p;
}

int32_t clampSize(int32_t v) { return std::clamp(v, int32_t{1}, RenderTexture::kMaxSize); }

}  // namespace

std::vector<uint8_t>& RenderTexture::pixelBuffer() {
    // The clamped size is written back to the fields, so they agree with the buffer's length.
    width = clampSize(width);
    height = clampSize(height);
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (pixels_.size() != bytes) pixels_.assign(bytes, 0);
    return pixels_;
}

std::shared_ptr<RenderTexture> RenderTexture::getTemporary(int32_t w, int32_t h, int32_t depthBits) {
    if (w != clampSize(w) || h != clampSize(h))
        Log::warning("Temporary render texture of " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels clamped to 1.." + std::to_string(kMaxSize));
    w = clampSize(w);
    h = clampSize(h);
    auto& p = pool();
    for (auto it = p.begin(); it != p.end(); ++it) {
        RenderTexture& t = **it;
        if (t.width == w && t.height == h && t.depth == depthBits) {
            // The pointer is copied before the erase, which destroys the pool's own reference.
            auto found = *it;
            p.erase(it);
            found->released_ = false;
            return found;
        }
    }
    auto t = std::make_shared<RenderTexture>();
    t->width = w;
    t->height = h;
    t->depth = depthBits;
    t->temporary_ = true;
    t->setAssetName("TempBuffer " + std::to_string(w) + "x" + std::to_string(h));
    return t;
}

void RenderTexture::releaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    if (!texture->temporary_ || texture->released_) {
        Log::warning("Render texture \"" + texture->assetName() + "\" released but it is " +
                     (texture->temporary_ ? "already released" : "not a temporary texture"));
        return;
    }
    texture->released_ = true;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(texture->pixels_);
    auto& p = pool();
    p.push_back(texture);
    // Counts what the textures would take when used again, as their buffers are empty now. Four of
    // 1920x1080 come to 33,177,600 bytes and fit in the 33,554,432 allowed; a fifth drops the
    // oldest. One texture above the limit empties the pool, itself included.
    auto bytes = [](const RenderTexture& t) { return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4; };
    size_t total = 0;
    for (const auto& t : p) total += bytes(*t);
    // A dropped texture stays marked released: it is never handed out again.
    while (!p.empty() && (p.size() > kPoolSize || total > kPoolBytes)) {
        total -= bytes(*p.front());
        p.pop_front();
    }
}

size_t RenderTexture::pooledCount() { return pool().size(); }

INDIGO_DEFINE_COMPONENT(RenderTexture)

void RenderTexture::reflect(Reflector<RenderTexture>& r) {
    r.field("width", &RenderTexture::width).field("height", &RenderTexture::height).field("depth", &RenderTexture::depth);
}

}  // namespace engine
