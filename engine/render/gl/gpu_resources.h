#pragma once
// What the passes draw with, made once and kept: the geometry of primitives and model files, the
// texture of every image (sprites, UI images, materials, a model's own images, the font's atlas) and
// the instance buffer. Owns every GL object of it.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector.h"
#include "engine/render/gl/gl_objects.h"
#include "engine/render/ui_tessellator.h"

namespace engine {
class AssetDatabase;
class Font;
struct MeshData;
class Model;
}  // namespace engine

namespace engine::gl {

struct FrameStats;

// Per-instance data: a model matrix, a colour, an emission (w: how it is shaded, see Shading), and
// for a model drawn in one call where its nodes' matrices start in the frame's poses (-1: none).
struct Instance {
    float m[16];
    float color[4];
    float emission[4];
    float poseBase = -1;
};
static_assert(sizeof(Instance) == 25 * sizeof(float));

// How an instance is shaded (the emission's w in the lit shader).
namespace Shading {
constexpr float kUnlit = 0, kLit = 1, kParticle = 2, kShadow = 3;
}

// An instance of a colour (clamped to 0..1) and emission at `m`.
Instance makeInstance(const Matrix4& m, Color color, Color emission, float shading);

// Turns on vertex attribute `at` of the bound vertex array: `n` floats at `offset` in a vertex of
// `stride` bytes of the bound array buffer.
inline void floatAttribute(GLuint at, GLint n, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

struct Geometry {
    VertexArray vao;
    Buffer vbo, ibo;
    GLsizei indexCount = 0;
    bool posed = false;  // the nodes of a model with moving limbs, posed by the vertex shader
};

// A sphere around a mesh or model in its own units, for culling, and its lowest point.
struct Bounds {
    Vector3 centre;
    float radius = 1;
    float bottom = 0;
};

// A model of the assets, its primitives' geometries and its images' textures.
struct ModelEntry {
    std::shared_ptr<Model> model;
    // The primitives of all its nodes merged by what they sample (materials travel in the vertices,
    // and so does the node each vertex moves with): an opaque model is a call per part whatever its
    // limbs. A fading one is drawn node by node, each node's indices back to front with the rest.
    struct Part {
        int geometry = -1;
        int image = -1;   // the model's own image, or -1
        bool uv = false;  // without an own image: the renderer's texture applies
        struct Node {
            int node = 0;
            uint32_t first = 0, count = 0;  // its indices in the part's geometry
        };
        std::vector<Node> nodes;
    };
    std::vector<Part> parts;
    bool posed = false;  // more than one node with a mesh: its parts are drawn posed by the vertex shader
    std::vector<GLuint> images;
    Bounds bounds;  // of the rest pose, with room for limbs that swing
};

class GpuResources final : public UiTextures {
public:
    // `assets` may be null: models draw as cubes, images as white.
    explicit GpuResources(AssetDatabase* assets);

    // The geometry of a primitive by name; -1 for a name that is none.
    int primitive(std::string_view name);
    // The same if it has been made, else -1.
    int madePrimitive(const std::string& name) const;
    const Bounds& primitiveBounds(const std::string& name);
    // The model a mesh name gives, read once; one that cannot be read is said once and has no model.
    ModelEntry& model(const std::string& name);
    const Geometry& geometry(int index) const { return geometries_[static_cast<size_t>(index)]; }

    // The texture of an image file, read once; white when it cannot be read (said once, naming `user`).
    GLuint fileTexture(const std::string& image, const char* user);
    GLuint whiteTexture() const { return white_.id(); }

    // UiTextures
    uint32_t white() override { return white_.id(); }
    uint32_t fontAtlas(const Font& font) override;
    uint32_t image(const std::string& file) override { return fileTexture(file, "Sprite"); }

    // Instanced drawing: the frame's instances of a pass, uploaded at once, then drawn geometry by
    // geometry from `first` on.
    void uploadInstances(const std::vector<Instance>& instances);
    void drawInstances(int geometry, size_t first, size_t count, FrameStats& stats);
    // The same for a range of the geometry's indices.
    void drawInstances(int geometry, uint32_t firstIndex, uint32_t indexCount, size_t first, size_t count, FrameStats& stats);
    // The frame's node matrices of models, for the vertex shader (bound to LitProgram::kPoseUnit).
    void uploadPoses(const std::vector<Matrix4>& poses);

private:
    struct GpuMesh;
    int makeGeometry(const GpuMesh& data);

    AssetDatabase* assets_;
    Buffer instances_;
    std::vector<Geometry> geometries_;
    std::unordered_map<std::string, int> primitives_;
    std::unordered_map<std::string, Bounds> primitiveBounds_;
    std::unordered_map<std::string, ModelEntry> models_;
    Texture white_, font_, poses_;
    int poseRows_ = 0;
    std::vector<float> poseTexels_;
    // Image files by name and a model's own images by "<model>#<image>"; a file that cannot be read
    // keeps an empty texture here and draws white.
    std::unordered_map<std::string, Texture> textures_;
};

// A texture of 8-bit RGBA or one-channel (GL_RED) pixels, bottom row first.
Texture makeTexture(int width, int height, GLenum format, const void* pixels, bool mipmaps);

}  // namespace engine::gl
