/*
 * Turns particles into camera-facing quads, sorts them back to front and draws them in one
 * instanced call. Sorting comes before the upload because instances blend in buffer order.
 */
#include <algorithm>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/passes.h"

namespace engine::gl {

void ParticlePass::draw(const CameraView& view, const std::vector<ParticleSprite>& sprites, FrameStats& stats) {
    sorted_.clear();
    for (const ParticleSprite& p : sprites) {
        float s = p.size;
        Matrix4 m;
        // The columns are the camera's axes times the size, so the quad's x and y follow the
        // screen.
        m.at(0, 0) = view.right.x * s, m.at(1, 0) = view.right.y * s, m.at(2, 0) = view.right.z * s;
        m.at(0, 1) = view.up.x * s, m.at(1, 1) = view.up.y * s, m.at(2, 1) = view.up.z * s;
        m.at(0, 2) = view.forward.x * s, m.at(1, 2) = view.forward.y * s, m.at(2, 2) = view.forward.z * s;
        m.at(0, 3) = p.position.x, m.at(1, 3) = p.position.y, m.at(2, 3) = p.position.z;
        Instance inst = makeInstance(m, p.color, Color::clear(), Shading::kParticle);
        if (inst.color[3] <= 0.001f) continue;
        Vector3 d = p.position - view.eye;
        // Depth along the view direction, not distance from the eye.
        sorted_.push_back({d.x * view.forward.x + d.y * view.forward.y + d.z * view.forward.z, inst});
    }
    if (sorted_.empty()) return;
    // Stable, so particles of equal depth keep their given order.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    upload_.clear();
    for (const auto& s : sorted_) upload_.push_back(s.second);

    // Tests depth without writing it, so particles do not hide one another.
    applyState({view.width, view.height, true, false, true, false});
    programs_.lit.use(view.lit);
    gpu_.uploadInstances(upload_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_.whiteTexture());
    gpu_.drawInstances(gpu_.primitive("quad"), 0, upload_.size(), stats);
}

}  // namespace engine::gl
