/*
 * Streams batched, coloured triangles to the GPU and draws them with the ui program, one draw call
 * per batch. The constructor records the UiVertex layout in a vertex array once; draw refills the
 * one vertex buffer on every call that has batches. The sky gradient takes the same path as a mesh
 * of six vertices.
 */
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/passes.h"

namespace engine::gl {

UiPass::UiPass(Programs& programs, GpuResources& gpu) : programs_(programs), gpu_(gpu), vao_(VertexArray::make()), vbo_(Buffer::make()) {
    glBindVertexArray(vao_.id());
    // Bound before the attributes are set, because each one records the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    auto attribute = [](GLuint at, GLint n, size_t offset) { floatAttribute(at, n, sizeof(UiVertex), offset); };
    attribute(0, 3, offsetof(UiVertex, x));
    attribute(1, 2, offsetof(UiVertex, u));
    attribute(2, 4, offsetof(UiVertex, r));
    attribute(3, 2, offsetof(UiVertex, lx));
    attribute(4, 3, offsetof(UiVertex, hx));
    glBindVertexArray(0);
}

void UiPass::draw(const UiMesh& mesh, const Matrix4& viewProj, const PassState& state, FrameStats& stats) {
    if (mesh.batches.empty()) return;
    applyState(state);
    const UiProgram& p = programs_.ui;
    glUseProgram(p.id());
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m.data());
    glUniform1i(p.tex, 0);
    glBindVertexArray(vao_.id());
    // The vertex array does not bring this binding back, and glBufferData below writes to whatever
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(UiVertex)), mesh.vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : mesh.batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(p.alphaOnly, b.alphaOnly ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

void UiPass::drawSky(const CameraView& view, FrameStats& stats) {
    Color bg = view.camera->backgroundColor;
    // Moves a colour towards white by k: a channel of 0.2 with k = 0.35 becomes 0.2 + 0.8 * 0.35 =
    // 0.48.
    auto lift = [](Color c, float k) { return Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1}; };
    Color top = lift(bg, 0.35f), bottom = bg;
    sky_.clear();
    // With the identity matrix these are clip-space corners: the two triangles cover the whole
    // viewport at z = 1, the far plane.
    sky_.vertices = {{-1, -1, 1, 0, 0, bottom.r, bottom.g, bottom.b, 1}, {1, -1, 1, 1, 0, bottom.r, bottom.g, bottom.b, 1},
                     {1, 1, 1, 1, 1, top.r, top.g, top.b, 1},             {-1, -1, 1, 0, 0, bottom.r, bottom.g, bottom.b, 1},
                     {1, 1, 1, 1, 1, top.r, top.g, top.b, 1},             {-1, 1, 1, 0, 1, top.r, top.g, top.b, 1}};
    sky_.batches = {{gpu_.white(), false, 0, 6}};
    draw(sky_, Matrix4::identity(), {view.width, view.height, true, false, false, false}, stats);
}

}  // namespace engine::gl
