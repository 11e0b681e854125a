/*
 * Turns meshes, model files, images and node matrices into GL buffers and textures, and issues the
 * instanced draw calls that use them. Geometries, bounds and textures are built on first request
 * and found by name afterwards; a geometry is handed out as an index into one growing list. Meshes
 * are gathered in a GpuMesh, which writes material and node number into the vertices, and
 * makeGeometry uploads the result as one vertex array. For a draw, uploadInstances fills a shared
 * buffer and drawInstances points the geometry's instance attributes into it, so the upload has to
 * come first.
 */
#include "engine/render/gl/gpu_resources.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/asset_database.h"
#include "engine/render/font.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/programs.h"
#include "engine/render/image_file.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model.h"

namespace engine::gl {
namespace {

Color clamp01(Color c) {
    auto cl = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {cl(c.r), cl(c.g), cl(c.b), cl(c.a)};
}

// The centre is that of the bounding box and the radius reaches the farthest point from it, times
// `room`. The corners of a unit cube around the origin give 0.866, or about 0.996 with a room of
// 1.15. `bottom` is not widened by it.
Bounds boundsOf(const std::vector<Vector3>& points, float room) {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vector3 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Bounds b;
    // Without points lo and hi still hold their huge start values, so the default sphere of radius
    // 1 is returned instead.
    if (points.empty()) return b;
    b.centre = (lo + hi) * 0.5f;
    b.bottom = lo.y;
    b.radius = 0;
    for (Vector3 p : points) b.radius = std::max(b.radius, (p - b.centre).length() * room);
    return b;
}

// A vertex as the lit shader reads it: the mesh's and its material's (see aTint, aGlow).
struct GpuVertex {
    Vector3 position, normal;
    Vector2 uv;
    // The fourth value is a flag rather than an alpha: 1 where the mesh brings a tint of its own,
    // else 0.
    float tint[4] = {1, 1, 1, 1};
    float glow[3] = {0, 0, 0};
    float node = 0;
};

}  // namespace

struct GpuResources::GpuMesh {
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    void append(const MeshData& m, Color tint, bool tinted, Color glow, int node = 0) {
        // Taken before the vertices go in, as the mesh counts its indices from 0: behind 24
        // earlier vertices its index 3 becomes 27.
        auto base = static_cast<uint32_t>(vertices.size());
        for (const MeshVertex& v : m.vertices)
            vertices.push_back({v.position, v.normal, v.uv, {tint.r, tint.g, tint.b, tinted ? 1.0f : 0.0f}, {glow.r, glow.g, glow.b},
                                static_cast<float>(node)});
        for (uint32_t i : m.indices) indices.push_back(base + i);
    }
};

// Only the colour is clamped; emission may exceed 1. Its alpha is dropped, since that slot carries
// the shading kind, and poseBase stays -1 until a caller sets it.
Instance makeInstance(const Matrix4& m, Color color, Color emission, float shading) {
    Instance inst;
    std::memcpy(inst.m, m.m.data(), sizeof inst.m);
    Color c = clamp01(color);
    inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
    inst.emission[0] = emission.r, inst.emission[1] = emission.g, inst.emission[2] = emission.b;
    inst.emission[3] = shading;
    return inst;
}

Texture makeTexture(int w, int h, GLenum format, const void* pixels, bool mipmaps) {
    Texture t = Texture::make();
    glBindTexture(GL_TEXTURE_2D, t.id());
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
    // would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // A filter that reads mipmaps on a texture without them leaves it incomplete, so it is chosen
    // together with glGenerateMipmap below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

GpuResources::GpuResources(AssetDatabase* assets) : assets_(assets), instances_(Buffer::make()) {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, GL_RGBA, white, false);
}

int GpuResources::primitive(std::string_view name) {
    auto it = primitives_.find(std::string(name));
    if (it != primitives_.end()) return it->second;
    MeshData data = makePrimitive(name);
    // A name without a mesh is not remembered, so asking again runs makePrimitive again.
    if (data.indices.empty()) return -1;
    GpuMesh gpu;
    gpu.append(data, Color::white(), true, Color::clear());
    int index = makeGeometry(gpu);
    primitives_.emplace(std::string(name), index);
    return index;
}

int GpuResources::madePrimitive(const std::string& name) const {
    auto it = primitives_.find(name);
    return it != primitives_.end() ? it->second : -1;
}

const Bounds& GpuResources::primitiveBounds(const std::string& mesh) {
    auto it = primitiveBounds_.find(mesh);
    if (it != primitiveBounds_.end()) return it->second;
    MeshData d = makePrimitive(mesh);
    // A name that is no primitive gets the cube's bounds, kept under the name asked for.
    if (d.vertices.empty()) d = makePrimitive("cube");
    std::vector<Vector3> points;
    for (const MeshVertex& v : d.vertices) points.push_back(v.position);
    return primitiveBounds_.emplace(mesh, boundsOf(points, 1.0f)).first->second;
}

int GpuResources::makeGeometry(const GpuMesh& data) {
    Geometry g;
    g.vao = VertexArray::make();
    glBindVertexArray(g.vao.id());
    g.vbo = Buffer::make();
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(GpuVertex)), data.vertices.data(), GL_STATIC_DRAW);
    auto attribute = [](GLuint at, GLint n, size_t offset) { floatAttribute(at, n, sizeof(GpuVertex), offset); };
    attribute(0, 3, offsetof(GpuVertex, position));
    attribute(1, 3, offsetof(GpuVertex, normal));
    attribute(8, 2, offsetof(GpuVertex, uv));
    attribute(9, 4, offsetof(GpuVertex, tint));
    attribute(10, 3, offsetof(GpuVertex, glow));
    attribute(11, 1, offsetof(GpuVertex, node));
    g.ibo = Buffer::make();
    // The vertex array records this binding, so it must be made while the array is bound;
    // drawInstances relies on it and binds no index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    // These attributes advance once per instance. Their pointers are left out here because they
    // depend on where a draw's instances start; drawInstances sets them each time.
    for (GLuint at : {2, 3, 4, 5, 6, 7, 12}) {
        glEnableVertexAttribArray(at);
        glVertexAttribDivisor(at, 1);
    }
    glBindVertexArray(0);
    int index = static_cast<int>(geometries_.size());
    geometries_.push_back(std::move(g));
    return index;
}

ModelEntry& GpuResources::model(const std::string& name) {
    auto it = models_.find(name);
    if (it != models_.end()) return it->second;
    ModelEntry e;
    std::string error;
    if (assets_) e.model = findModel(*assets_, name, error);
    else error = "no assets to read the model \"" + name + "\" from";
    // The entry is kept even without a model, with no parts, so the file is not tried again and
    // the warning comes once.
    if (!e.model) {
        Log::warning("Model \"" + name + "\" not drawn: " + error);
        return models_.emplace(name, std::move(e)).first->second;
    }
    const Model& m = *e.model;
    std::vector<GpuMesh> merged;
    for (size_t n = 0; n < m.nodes.size(); ++n) {
        if (m.nodes[n].mesh < 0) continue;
        for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(m.nodes[n].mesh)].primitives) {
            if (p.mesh.indices.empty()) continue;
            const ModelMaterial* pm = m.material(p.material);
            int image = pm ? pm->image : -1;
            // Set only when the primitive has texture coordinates but no image of its own. Image
            // and this flag together pick the part, so primitives that agree in both share one
            // geometry.
            bool uv = image < 0 && p.mesh.hasUv;
            size_t k = 0;
            while (k < e.parts.size() && !(e.parts[k].image == image && e.parts[k].uv == uv)) ++k;
            if (k == e.parts.size()) {
                e.parts.push_back({-1, image, uv, {}});
                merged.emplace_back();
            }
            auto& nodes = e.parts[k].nodes;
            auto first = static_cast<uint32_t>(merged[k].indices.size());
            // Nodes are visited in order, so one node's indices lie side by side within a part and
            // comparing with the last range is enough. If node 2 adds primitives of 36 and 12
            // indices from index 60 on, its range is first 60, count 48. `first` must be read
            // before the append below.
            if (nodes.empty() || nodes.back().node != static_cast<int>(n)) nodes.push_back({static_cast<int>(n), first, 0});
            nodes.back().count += static_cast<uint32_t>(p.mesh.indices.size());
            // A material's tint takes precedence over its plain colour, and only then is the
            // vertex's tint flag set.
            Color tint = pm ? (pm->tint ? *pm->tint : pm->color) : Color::white();
            // glTF's default material is plain white, as it is in the file.
            merged[k].append(p.mesh, tint, pm && pm->tint.has_value(), pm ? pm->emission : Color::clear(), static_cast<int>(n));
        }
    }
    e.posed = std::count_if(m.nodes.begin(), m.nodes.end(), [](const ModelNode& n) { return n.mesh >= 0; }) > 1;
    for (size_t k = 0; k < e.parts.size(); ++k) {
        e.parts[k].geometry = makeGeometry(merged[k]);
        // makeGeometry has just added this part's geometry at the end of the list.
        geometries_.back().posed = e.posed;
    }
    for (size_t i = 0; i < m.images.size(); ++i) {
        const Image8& img = m.images[i];
        Texture t = makeTexture(img.width, img.height, GL_RGBA, img.rgba.data(), true);
        e.images.push_back(t.id());
        // textures_ owns the texture while the entry holds its bare id, which therefore has to be
        // read before the move.
        textures_.insert_or_assign(name + "#" + std::to_string(i), std::move(t));
    }
    std::vector<Matrix4> rest;
    poseModel(m, "", 0, rest);
    std::vector<Vector3> points;
    bool moves = false;
    for (size_t n = 0; n < m.nodes.size(); ++n) {
        moves |= m.nodes[n].motion != NodeMotion::None;
        if (m.nodes[n].mesh < 0) continue;
        for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(m.nodes[n].mesh)].primitives)
            for (const MeshVertex& v : p.mesh.vertices) points.push_back(rest[n].multiplyPoint(v.position));
    }
    // The points are those of the rest pose. If any node has a motion the radius gets 15 percent
    // more, so 2 becomes 2.3 and culling leaves room for the swing.
    e.bounds = boundsOf(points, moves ? 1.15f : 1.0f);
    return models_.emplace(name, std::move(e)).first->second;
}

GLuint GpuResources::fileTexture(const std::string& image, const char* user) {
    if (image.empty() || !assets_) return white_.id();
    auto it = textures_.find(image);
    if (it != textures_.end()) return it->second ? it->second.id() : white_.id();
    Texture tex;
    if (auto path = assets_->file(image))
        if (auto img = readImage(*path)) {
            // Our images are bottom row first; GL's texture rows run from the bottom too.
            tex = makeTexture(img->width, img->height, GL_RGBA, img->rgba.data(), true);
        }
    if (!tex) Log::warning(std::string(user) + " image \"" + image + "\" could not be read; drawn without it");
    GLuint id = tex ? tex.id() : white_.id();
    // An empty texture is stored after a failed read too; the lookup above then answers white
    // without reading or warning again.
    textures_.emplace(image, std::move(tex));
    return id;
}

uint32_t GpuResources::fontAtlas(const Font& font) {
    if (!font_) font_ = makeTexture(font.atlasWidth(), font.atlasHeight(), GL_RED, font.atlas().data(), true);
    return font_.id();
}

// Replaces the buffer's whole content, so the `first` of later draws counts within this upload
// only.
void GpuResources::uploadInstances(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
}

void GpuResources::drawInstances(int geometry, size_t first, size_t count, FrameStats& stats) {
    drawInstances(geometry, 0, static_cast<uint32_t>(geometries_[static_cast<size_t>(geometry)].indexCount), first, count, stats);
}

// `geometry` must be a real index; the -1 that primitive() can return is not checked here.
void GpuResources::drawInstances(int geometry, uint32_t firstIndex, uint32_t indexCount, size_t first, size_t count, FrameStats& stats) {
    const Geometry& g = geometries_[static_cast<size_t>(geometry)];
    // The instance attributes of the geometry point `first` instances into the buffer.
    glBindVertexArray(g.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    // ES 3.0 has no base-instance draw, so the start is moved through the pointers. An Instance is
    // 100 bytes: with `first` 3 the matrix columns start at 300, 316, 332 and 348, the colour at
    // 364, the emission at 380 and poseBase at 396.
    auto base = static_cast<uintptr_t>(first * sizeof(Instance));
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + static_cast<uintptr_t>(i) * 16));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, emission)));
    glVertexAttribPointer(12, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, poseBase)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)), static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(count);
    stats.triangles += static_cast<int64_t>(count) * indexCount / 3;
}

void GpuResources::uploadPoses(const std::vector<Matrix4>& poses) {
    constexpr int kWidth = 1024, kPerRow = kWidth / 4;
    // A matrix takes four RGBA texels, so a row holds 256. 300 poses need 2 rows, and pose 300
    // would start at texel 176 of row 1. An empty list still gets one row.
    int rows = std::max(1, static_cast<int>((poses.size() + kPerRow - 1) / kPerRow));
    // Sized to full rows and zero-filled, because the upload below reads whole rows even when the
    // last is partly used.
    poseTexels_.assign(static_cast<size_t>(rows) * kWidth * 4, 0.0f);
    for (size_t i = 0; i < poses.size(); ++i) std::memcpy(&poseTexels_[i * 16], poses[i].m.data(), 16 * sizeof(float));
    glActiveTexture(GL_TEXTURE0 + LitProgram::kPoseUnit);
    if (!poses_ || rows > poseRows_) {
        // Grown by doubling, so that a frame rarely makes it anew; read with texelFetch only.
        poseRows_ = std::max(rows, poseRows_ * 2);
        poses_ = Texture::make();
        glBindTexture(GL_TEXTURE_2D, poses_.id());
        // 32-bit float textures are not filterable in ES 3.0, and the default filter would expect
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, poseRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, poses_.id());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, rows, GL_RGBA, GL_FLOAT, poseTexels_.data());
    // Unit 0 is made active again because makeTexture binds to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine::gl
