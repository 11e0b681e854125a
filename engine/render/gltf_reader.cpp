// The one file that includes tinygltf (its implementation is large and slow to compile): reading a
// glTF 2.0 file into a Model, checking every index and byte range it uses.
#include <stb_image.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_USE_CPP14
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

#include "engine/render/model.h"

namespace engine {
namespace {

// Carries one failure message out of any depth of the conversion; readModelFile catches it, puts
// the file name in front and returns null, so no function in between has to pass errors back.
struct Fault {
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw Fault{std::move(message)}; }

bool isPng(const unsigned char* bytes, int size) {
    static const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(bytes, magic, 8) == 0;
}

// Images: PNG only (the one format the game's pipeline writes), decoded to RGBA.
bool loadPng(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int, const unsigned char* bytes, int size,
             void*) {
    if (!isPng(bytes, size)) {
        if (err) *err += "image " + std::to_string(index) + " is not a PNG";
        return false;
    }
    int w = 0, h = 0, n = 0;
    // The last argument makes stb expand the image to four channels whatever the file holds, so n,
    // the file's own channel count, goes unused. An RGB pixel comes out with alpha 255.
    stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &n, 4);
    if (!data) {
        if (err) *err += "image " + std::to_string(index) + " is a damaged PNG";
        return false;
    }
    image->width = w;
    image->height = h;
    // These three values have to describe the decoded data, not the file: four 8-bit channels.
    // convert relies on it when it takes a row as width * 4 bytes.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // Each factor is widened before multiplying, as an int product could overflow: 30000 x 30000
    // pixels need 3.6 billion bytes. The pixels are copied, so stb's block can be freed right
    // after.
    image->image.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

// The bytes an accessor covers, checked against its view and buffer.
float readFloat(const unsigned char* p) {
    // memcpy rather than a pointer cast, since a stride or offset may leave p unaligned for a
    // float. The bytes are taken in the machine's own order, which matches glTF's little-endian
    // data on little-endian machines.
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// A window on one accessor's elements: element i starts at data + i * stride for i < count. It
// borrows the bytes from the tinygltf model's buffer, so it must not outlive that model or any
// change to the buffer.
struct View {
    const unsigned char* data = nullptr;
    size_t stride = 0;
    size_t count = 0;
    int componentType = 0;
    bool normalized = false;
};

// Follows accessor to buffer view to buffer, checking each index before using it, and then checks
// the byte ranges. Readers loop to count on the strength of these checks and make no bounds tests
// of their own. `what` serves only the messages.
View viewOf(const tinygltf::Model& m, int accessorIndex, int wantType, std::initializer_list<int> componentTypes, const char* what) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size())
        fail(std::string(what) + " names accessor " + std::to_string(accessorIndex) + ", which does not exist");
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    std::string at = "accessor " + std::to_string(accessorIndex) + " (" + what + ")";
    if (a.sparse.isSparse) fail(at + " is sparse, which is not supported");
    if (a.type != wantType) fail(at + " has the wrong type");
    bool typeOk = false;
    for (int t : componentTypes) typeOk |= a.componentType == t;
    if (!typeOk) fail(at + " has an unsupported component type " + std::to_string(a.componentType));
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        fail(at + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
        fail("buffer view " + std::to_string(a.bufferView) + " names buffer " + std::to_string(v.buffer) + ", which does not exist");
    const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
    // The offset is compared first so that the subtraction cannot wrap below zero. Written this
    // way there is no offset + length sum that could overflow: 100 bytes with offset 90 leave room
    // for a length of 10.
    if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
        fail("buffer view " + std::to_string(a.bufferView) + " runs past the end of buffer " + std::to_string(v.buffer) +
             (b.data.empty() ? " (the buffer is empty or missing)" : ""));
    size_t element = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType))) *
                     static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    size_t stride = v.byteStride ? v.byteStride : element;
    // The last element needs only its own size, not a full stride: three 12-byte elements 32 bytes
    // apart take 2 * 32 + 12 = 76 bytes, not 96. Testing count first keeps count - 1 from wrapping
    // when the accessor is empty.
    if (a.count > 0 && (a.byteOffset > v.byteLength || (a.count - 1) * stride + element > v.byteLength - a.byteOffset))
        fail(at + " runs past the end of its buffer view");
    return {b.data.data() + v.byteOffset + a.byteOffset, stride, a.count, a.componentType, a.normalized};
}

// The k-th component of element i of a float or normalised-integer view (normals and texture
// coordinates may be stored as 8- or 16-bit fractions).
float component(const View& v, size_t i, int k) {
    const unsigned char* q = v.data + i * v.stride;
    switch (v.componentType) {
        // Signed bytes run from -128 to 127, so dividing by 127 takes -128 to about -1.008; the
        // max brings it back to -1. The short case clamps -32768 for the same reason.
        case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(static_cast<float>(static_cast<int8_t>(q[k])) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(q[k]) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, q + 2 * k, 2);
            return std::max(static_cast<float>(s) / 32767.0f, -1.0f);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, q + 2 * k, 2);
            return static_cast<float>(s) / 65535.0f;
        }
        default: return readFloat(q + 4 * k);
    }
}

// A float view, or one of integers that glTF reads as fractions (they must say so).
View fractionsOf(const tinygltf::Model& m, int accessorIndex, int wantType, std::initializer_list<int> componentTypes, const char* what) {
    View v = viewOf(m, accessorIndex, wantType, componentTypes, what);
    if (v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !v.normalized)
        fail("accessor " + std::to_string(accessorIndex) + " (" + what + ") holds integers that are not normalized");
    return v;
}

Color colorOf(const std::vector<double>& v, Color fallback) {
    if (v.size() < 3) return fallback;
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), v.size() > 3 ? static_cast<float>(v[3]) : 1.0f};
}

// A glTF (right-handed) rotation as the left-handed world's: mirroring x keeps the x part of the axis
// and turns the other two.
Quaternion mirrored(Quaternion q) { return {q.x, -q.y, -q.z, q.w}; }

// Turns a rotation matrix, given by its columns, into a quaternion. Each branch divides by s, four
// times one quaternion component, and the tests pick a component that is not near zero. Half a
// turn about x has the diagonal 1, -1, -1: the trace is -1, so the second branch gives s = 4 and x
// = 1. The columns must be unit length.
Quaternion fromRotationColumns(Vector3 c0, Vector3 c1, Vector3 c2) {
    float m00 = c0.x, m11 = c1.y, m22 = c2.z, tr = m00 + m11 + m22;
    Quaternion q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
    }
    return q.normalized();
}

ModelPrimitive readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const std::string& at) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) fail(at + " is not made of triangles (mode " + std::to_string(p.mode) + ")");
    auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    int position = attr("POSITION");
    if (position < 0) fail(at + " has no POSITION");
    ModelPrimitive out;
    MeshData& mesh = out.mesh;
    View pv = viewOf(m, position, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, "POSITION");
    mesh.vertices.resize(pv.count);
    for (size_t i = 0; i < pv.count; ++i) {
        const unsigned char* q = pv.data + i * pv.stride;
        // x is negated to go from glTF's right-handed space to the left-handed one used here.
        // Normals, node positions and node rotations are mirrored in the same way, and the
        // triangles' corner order is swapped; changing one of these alone would leave the model
        // inconsistent.
        mesh.vertices[i].position = {-readFloat(q), readFloat(q + 4), readFloat(q + 8)};
    }
    bool haveNormals = false;
    if (int n = attr("NORMAL"); n >= 0) {
        View nv = fractionsOf(m, n, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT},
                              "NORMAL");
        if (nv.count != pv.count) fail(at + ": NORMAL and POSITION have different counts");
        for (size_t i = 0; i < nv.count; ++i) {
            Vector3 normal{-component(nv, i, 0), component(nv, i, 1), component(nv, i, 2)};
            // Integers only come near unit length.
            if (nv.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) normal = normal.normalized();
            mesh.vertices[i].normal = normal;
        }
        haveNormals = true;
    }
    mesh.hasUv = false;
    if (int t = attr("TEXCOORD_0"); t >= 0) {
        View tv = fractionsOf(m, t, TINYGLTF_TYPE_VEC2,
                              {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                              "TEXCOORD_0");
        if (tv.count != pv.count) fail(at + ": TEXCOORD_0 and POSITION have different counts");
        for (size_t i = 0; i < tv.count; ++i) {
            // glTF's v runs down the image from its top row; ours up from the bottom row.
            mesh.vertices[i].uv = {component(tv, i, 0), 1.0f - component(tv, i, 1)};
        }
        mesh.hasUv = true;
    }
    if (p.indices >= 0) {
        View iv = viewOf(m, p.indices, TINYGLTF_TYPE_SCALAR,
                         {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                         "indices");
        int type = m.accessors[static_cast<size_t>(p.indices)].componentType;
        mesh.indices.resize(iv.count);
        for (size_t i = 0; i < iv.count; ++i) {
            const unsigned char* q = iv.data + i * iv.stride;
            uint32_t v = 0;
            if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) v = *q;
            else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t s;
                std::memcpy(&s, q, 2);
                v = s;
            } else {
                std::memcpy(&v, q, 4);
            }
            // Each index is checked here, once, because the normal computation below uses it on
            // mesh.vertices directly. With 4 vertices, 3 is the highest that passes.
            if (v >= pv.count)
                fail(at + ": index " + std::to_string(v) + " is out of range (" + std::to_string(pv.count) + " vertices)");
            mesh.indices[i] = v;
        }
    } else {
        for (size_t i = 0; i < pv.count; ++i) mesh.indices.push_back(static_cast<uint32_t>(i));
    }
    if (mesh.indices.size() % 3) fail(at + ": its index count " + std::to_string(mesh.indices.size()) + " is not a multiple of 3");
    // Mirroring x turns every triangle over: swap two corners to keep the outside out.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    if (!haveNormals) {
        // Smooth normals from the faces around each vertex.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            // Must come after the swap above, as corner order decides which side the normal points
            // to. The cross product's length is twice the face's area, so larger faces weigh more
            // in the sum. A file triangle (0,0,0), (1,0,0), (0,1,0) becomes (0,0,0), (0,1,0),
            // (-1,0,0) and yields (0,0,1).
            MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]], &c = mesh.vertices[mesh.indices[i + 2]];
            Vector3 n = cross(b.position - a.position, c.position - a.position);
            a.normal += n, b.normal += n, c.normal += n;
        }
        for (MeshVertex& v : mesh.vertices) {
            // A vertex that no face uses, or whose faces cancel out or have no area, has nothing
            // to divide by and gets the up direction instead.
            float l = v.normal.length();
            v.normal = l > 0 ? v.normal / l : Vector3{0, 1, 0};
        }
    }
    if (p.material >= 0 && static_cast<size_t>(p.material) >= m.materials.size())
        fail(at + " names material " + std::to_string(p.material) + ", which does not exist");
    out.material = p.material;
    return out;
}

// Images, materials and meshes are copied in file order, one for one, so the file's indices into
// them hold in the model too. Nodes are the exception: they are renumbered in the order they are
// visited, and only those reached from the roots are kept.
std::shared_ptr<Model> convert(const tinygltf::Model& m) {
    // A file that needs an extension this reader lacks (compressed geometry) would read as garbage.
    for (const std::string& e : m.extensionsRequired)
        if (e != "KHR_mesh_quantization") fail("the file needs the glTF extension " + e + ", which is not supported");
    auto model = std::make_shared<Model>();
    for (size_t i = 0; i < m.images.size(); ++i) {
        const tinygltf::Image& img = m.images[i];
        if (img.image.empty() || img.width <= 0 || img.height <= 0)
            fail("image " + std::to_string(i) + (img.uri.empty() ? "" : " (\"" + img.uri + "\")") + " could not be read");
        Image8 out;
        out.width = img.width;
        out.height = img.height;
        const size_t row = static_cast<size_t>(img.width) * 4;
        out.rgba.resize(row * static_cast<size_t>(img.height));
        // Rows are reversed, since loadPng leaves the top row first and Image8 wants the bottom
        // one first: in an image 3 high, row 0 is filled from row 2.
        for (int y = 0; y < img.height; ++y)
            std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row, img.image.data() + static_cast<size_t>(img.height - 1 - y) * row, row);
        model->images.push_back(std::move(out));
    }
    for (size_t i = 0; i < m.materials.size(); ++i) {
        const tinygltf::Material& src = m.materials[i];
        ModelMaterial mat;
        mat.name = src.name;
        mat.color = colorOf(src.pbrMetallicRoughness.baseColorFactor, Color::white());
        mat.emission = colorOf(src.emissiveFactor, Color::clear()).withAlpha(0);
        // The tint comes from the material's free-form extras, where glTF prescribes no shape,
        // hence the tests on the array and on each number. Without the key mat.tint is left as
        // constructed; a fourth value is ignored.
        if (src.extras.IsObject() && src.extras.Has("tint")) {
            const tinygltf::Value& t = src.extras.Get("tint");
            if (!t.IsArray() || t.ArrayLen() < 3) fail("material " + std::to_string(i) + ": \"tint\" is not a colour [r, g, b]");
            float c[3];
            for (int k = 0; k < 3; ++k) {
                if (!t.Get(k).IsNumber()) fail("material " + std::to_string(i) + ": \"tint\" is not a colour [r, g, b]");
                c[k] = static_cast<float>(t.Get(k).GetNumberAsDouble());
            }
            mat.tint = Color{c[0], c[1], c[2], 1};
        }
        if (int t = src.pbrMetallicRoughness.baseColorTexture.index; t >= 0) {
            if (static_cast<size_t>(t) >= m.textures.size())
                fail("material " + std::to_string(i) + " names texture " + std::to_string(t) + ", which does not exist");
            int source = m.textures[static_cast<size_t>(t)].source;
            if (source < 0 || static_cast<size_t>(source) >= m.images.size())
                fail("texture " + std::to_string(t) + " names image " + std::to_string(source) + ", which does not exist");
            mat.image = source;
        }
        model->materials.push_back(std::move(mat));
    }
    for (size_t i = 0; i < m.meshes.size(); ++i) {
        ModelMesh mesh;
        mesh.name = m.meshes[i].name;
        for (size_t j = 0; j < m.meshes[i].primitives.size(); ++j)
            mesh.primitives.push_back(
                readPrimitive(m, m.meshes[i].primitives[j], "mesh " + std::to_string(i) + " primitive " + std::to_string(j)));
        model->meshes.push_back(std::move(mesh));
    }
    // The default scene's node trees, parents first; a node reached twice (a cycle or a shared child)
    // is refused rather than followed for ever.
    std::vector<int> roots;
    // The named default scene comes first, then scene 0, then no scene at all, where the roots are
    // the nodes that no other node lists as a child.
    int scene = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (scene >= 0) {
        if (static_cast<size_t>(scene) >= m.scenes.size()) fail("the default scene " + std::to_string(scene) + " does not exist");
        roots = m.scenes[static_cast<size_t>(scene)].nodes;
    } else {
        std::set<int> children;
        for (const auto& n : m.nodes) children.insert(n.children.begin(), n.children.end());
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (!children.count(static_cast<int>(i))) roots.push_back(static_cast<int>(i));
    }
    std::vector<bool> seen(m.nodes.size(), false);
    std::vector<std::pair<int, int>> stack;  // (node, parent's index in the model)
    // Pushed in reverse because the stack hands back the last entry first: roots 4 and 7 go on as
    // 7, 4, so 4 and its whole subtree come out before 7. Children are pushed the same way further
    // down.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    while (!stack.empty()) {
        auto [index, parent] = stack.back();
        stack.pop_back();
        if (index < 0 || static_cast<size_t>(index) >= m.nodes.size()) fail("node " + std::to_string(index) + " does not exist");
        if (seen[static_cast<size_t>(index)]) fail("node " + std::to_string(index) + " is reached twice (a cycle or a shared child)");
        seen[static_cast<size_t>(index)] = true;
        const tinygltf::Node& src = m.nodes[static_cast<size_t>(index)];
        ModelNode node;
        node.name = src.name;
        node.parent = parent;
        node.motion = motionOfNode(src.name);
        if (src.mesh >= 0 && static_cast<size_t>(src.mesh) >= m.meshes.size())
            fail("node " + std::to_string(index) + " names mesh " + std::to_string(src.mesh) + ", which does not exist");
        node.mesh = src.mesh;
        // The matrix is stored column by column: three axis columns and then the translation, each
        // with a fourth value that is not read. The axis lengths become the scale, and dividing by
        // them leaves the rotation, so zero lengths must be refused first. The diagonal 2, 3, 4
        // gives that scale and no rotation.
        if (src.matrix.size() == 16) {
            auto col = [&](int c) {
                return Vector3{static_cast<float>(src.matrix[static_cast<size_t>(c * 4)]), static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + 1)]),
                               static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + 2)])};
            };
            Vector3 c0 = col(0), c1 = col(1), c2 = col(2), t = col(3);
            node.scale = {c0.length(), c1.length(), c2.length()};
            if (node.scale.x <= 0 || node.scale.y <= 0 || node.scale.z <= 0) fail("node " + std::to_string(index) + " has a flat matrix");
            node.rotation = mirrored(fromRotationColumns(c0 / node.scale.x, c1 / node.scale.y, c2 / node.scale.z));
            node.position = {-t.x, t.y, t.z};
        } else {
            if (src.translation.size() == 3)
                node.position = {-static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]), static_cast<float>(src.translation[2])};
            if (src.rotation.size() == 4)
                node.rotation = mirrored(Quaternion{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                                                    static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])}
                                             .normalized());
            if (src.scale.size() == 3)
                node.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2])};
        }
        // Taken before the push, this is the index the node is about to get. Children carry it as
        // their parent, so a parent's index is lower than its children's.
        int self = static_cast<int>(model->nodes.size());
        model->nodes.push_back(std::move(node));
        for (auto c = src.children.rbegin(); c != src.children.rend(); ++c) stack.push_back({*c, self});
    }
    return model;
}

}  // namespace

// Works in two stages: tinygltf parses the file and decodes images through loadPng, then convert
// builds the model. `error` is written only when null is returned. Exceptions other than Fault are
// not caught here.
std::shared_ptr<Model> readModelFile(const std::filesystem::path& file, std::string& error) {
    std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read";
        return nullptr;
    }
    char magic[4] = {};
    in.read(magic, 4);
    // The container is told by its first four bytes, not by the file extension. A file with fewer
    // than four bytes counts as text and is left for the JSON loader to refuse.
    bool binary = in.gcount() == 4 && std::memcmp(magic, "glTF", 4) == 0;
    in.close();
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(loadPng, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, name) : loader.LoadASCIIFromFile(&gltf, &err, &warn, name);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = name + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")");
        return nullptr;
    }
    try {
        return convert(gltf);
    } catch (const Fault& f) {
        error = name + ": " + f.message;
        return nullptr;
    }
}

}  // namespace engine
