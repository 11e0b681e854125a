#pragma once
// The frame drawn as passes. For every camera: the scene pass (opaque meshes and models instanced by
// geometry and texture, the sky where nothing covers it, then fading things back to front), the
// particle pass (the particle system's sprites back to front) and the world-space UI pass (labels and
// trail sprites where they stand); after all cameras, the screen-space UI pass over the screen. Each
// pass, and each phase of one, sets the GL state it draws with at its start (gl_state.h).
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/render/gl/gl_state.h"
#include "engine/render/gl/gpu_resources.h"
#include "engine/render/gl/programs.h"
#include "engine/render/particle_system.h"
#include "engine/render/ui_tessellator.h"
#include "engine/render/view_math.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace engine::gl {

struct FrameStats;

struct Programs {
    // Each only where it is needed: on a software rasteriser the texture sample and the node
    // matrices' fetches cost, whether a branch would skip them or not.
    LitProgram lit{"lit", false, false};
    LitProgram litTextured{"textured lit", true, false};
    LitProgram litPosed{"posed lit", false, true};
    LitProgram litTexturedPosed{"posed textured lit", true, true};
    const LitProgram& litFor(bool textured, bool posed) const {
        return posed ? (textured ? litTexturedPosed : litPosed) : (textured ? litTextured : lit);
    }
    UiProgram ui{"UI"};
};

// What every pass of one camera draws for.
struct CameraView {
    const Camera* camera = nullptr;
    int width = 1, height = 1;  // of its target
    Matrix4 viewProj;
    Vector3 eye, forward, right, up;
    Frustum frustum;  // the view, its far plane at the end of the fog
    LitView lit;
    static CameraView of(const Camera& camera, int width, int height);
};

class UiPass {
public:
    UiPass(Programs& programs, GpuResources& gpu);
    // Draws a tessellated mesh in `state`, a call per batch.
    void draw(const UiMesh& mesh, const Matrix4& viewProj, const PassState& state, FrameStats& stats);
    // A perspective camera's background: a soft vertical gradient around its colour, lighter overhead,
    // at the far plane, so that only pixels nothing covers are shaded.
    void drawSky(const CameraView& view, FrameStats& stats);

private:
    Programs& programs_;
    GpuResources& gpu_;
    VertexArray vao_;
    Buffer vbo_;
    UiMesh sky_;
};

class ScenePass {
public:
    ScenePass(Programs& programs, GpuResources& gpu, UiPass& ui) : programs_(programs), gpu_(gpu), ui_(ui) {}
    // Clears the target as the camera asks and draws the meshes in view.
    void draw(const CameraView& view, const std::vector<Ref<MeshRenderer>>& meshes, FrameStats& stats);

private:
    // What one instance draws: a geometry, or a range of its indices (a node of a fading model).
    struct Piece {
        int geometry = 0;
        uint32_t firstIndex = 0, indexCount = 0;  // no count: all of it
        bool operator==(const Piece&) const = default;
    };
    struct Transparent {
        float depth;
        Piece piece;
        GLuint texture;
        Instance instance;
    };
    // Opaque instances of one geometry drawn with one texture: one instanced draw call.
    struct Batch {
        int geometry = 0;
        GLuint texture = 0;
        std::vector<Instance> instances;
    };
    void collect(const CameraView& view, const std::vector<Ref<MeshRenderer>>& meshes);
    void add(Piece piece, GLuint texture, const Matrix4& m, Color color, Color emission, float shading, const CameraView& view,
             float poseBase = -1);
    void addShadow(const Matrix4& world, float bottom, float size, float alpha, const CameraView& view);
    void drawOpaque(FrameStats& stats);
    void drawTransparent(const CameraView& view, FrameStats& stats);
    void bind(GLuint texture, bool posed);

    Programs& programs_;
    GpuResources& gpu_;
    UiPass& ui_;
    GLuint program_ = 0;  // the lit program in use
    // Scratch, kept for their capacity.
    std::vector<Batch> batches_;
    std::unordered_map<uint64_t, size_t> batchIndex_;  // (geometry, texture) -> batches_
    std::vector<Transparent> transparent_;
    std::vector<Instance> upload_;
    std::vector<Matrix4> pose_;
    std::vector<Matrix4> poses_;  // the frame's node matrices of opaque models, world times pose
    std::vector<size_t> order_;
};

class ParticlePass {
public:
    ParticlePass(Programs& programs, GpuResources& gpu) : programs_(programs), gpu_(gpu) {}
    // Camera-facing soft dots, back to front, over the scene and under its labels.
    void draw(const CameraView& view, const std::vector<ParticleSprite>& sprites, FrameStats& stats);

private:
    Programs& programs_;
    GpuResources& gpu_;
    std::vector<std::pair<float, Instance>> sorted_;
    std::vector<Instance> upload_;
};

}  // namespace engine::gl
