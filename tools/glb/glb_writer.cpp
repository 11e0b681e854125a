/*
 * Turns a File of meshes, materials, nodes and images into the bytes of one binary glTF. Two
 * things grow side by side: a binary buffer, and JSON that refers to it by number. Vertex data,
 * indices and images enter the buffer through Bin::add, whose view number goes into an accessor or
 * an image entry. The JSON text is made last, because the views, accessors and buffer length are
 * final only once everything has been added. Mesh, material, image and child numbers are copied as
 * given, so they must follow the order of the vectors in File.
 */
#include "tools/glb/glb_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

namespace indigo::glb {
namespace {

using Json = nlohmann::json;

// Factors with six decimals, so that a file reads as written ("0.8", not "0.800000011920929").
double tidy(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

Json colour3(engine::Color c) { return Json::array({tidy(c.r), tidy(c.g), tidy(c.b)}); }

// The binary chunk as it grows, with one bufferViews entry for each block added; a view's number
// is its place in that array.
struct Bin {
    std::vector<uint8_t> bytes;
    Json views = Json::array();

    // Pads to a multiple of 4 first, so that floats and 32-bit indices start aligned: after a
    // 5-byte block the next starts at offset 8. The padding belongs to no view's byteLength. A
    // target of 0 leaves the key out, as for images, which are not vertex or index data.
    int add(const void* data, size_t size, int target) {
        while (bytes.size() % 4) bytes.push_back(0);
        Json v = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}};
        if (target) v["target"] = target;
        auto p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        views.push_back(v);
        return static_cast<int>(views.size()) - 1;
    }
};

// Lowest byte first, as glTF demands whatever the host's byte order: 12 becomes 0c 00 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> write(const File& file) {
    Bin bin;
    Json accessors = Json::array();
    // Returns the new accessor's number, through which later lines add keys such as min, max and
    // normalized.
    auto accessor = [&](int view, int componentType, size_t count, const char* type) {
        accessors.push_back({{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(accessors.size()) - 1;
    };

    Json meshes = Json::array();
    for (const Mesh& mesh : file.meshes) {
        Json prims = Json::array();
        for (const Primitive& p : mesh.primitives) {
            const auto& vs = p.mesh.vertices;
            std::vector<float> pos, nrm, uv;
            std::vector<int8_t> nrm8;     // quantised: x, y, z and a pad byte (elements start 4 bytes apart)
            std::vector<uint16_t> uv16;
            // The bounds are taken from the mirrored positions, since glTF wants the min and max
            // of the stored values: x from 1 to 3 gives -3 to -1.
            float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
            for (const engine::MeshVertex& v : vs) {
                // Mirrored on x; glTF's v runs down from the image's top row.
                float q[3] = {-v.position.x, v.position.y, v.position.z};
                for (int k = 0; k < 3; ++k) {
                    pos.push_back(q[k]);
                    lo[k] = std::min(lo[k], q[k]);
                    hi[k] = std::max(hi[k], q[k]);
                }
                nrm.insert(nrm.end(), {-v.normal.x, v.normal.y, v.normal.z});
                uv.insert(uv.end(), {v.uv.x, 1.0f - v.uv.y});
                // Scaling by 127 keeps both ends symmetric: -1 becomes -127, and -0.5 gives -63.5,
                // rounded away from zero to -64.
                for (float c : {-v.normal.x, v.normal.y, v.normal.z}) nrm8.push_back(static_cast<int8_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * 127)));
                nrm8.push_back(0);
                // Only 0 to 1 fits here, so coordinates beyond it are clamped; the float form
                // keeps them.
                for (float c : {v.uv.x, 1.0f - v.uv.y}) uv16.push_back(static_cast<uint16_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 65535)));
            }
            Json attrs;
            int a = accessor(bin.add(pos.data(), pos.size() * 4, 34962), 5126, vs.size(), "VEC3");
            accessors[static_cast<size_t>(a)]["min"] = Json::array({lo[0], lo[1], lo[2]});
            accessors[static_cast<size_t>(a)]["max"] = Json::array({hi[0], hi[1], hi[2]});
            attrs["POSITION"] = a;
            if (file.quantised) {
                int view = bin.add(nrm8.data(), nrm8.size(), 34962);
                // Without the stride a reader would take the three-byte normals as tightly packed
                // and run into the pad bytes. Two 16-bit coordinates fill 4 bytes by themselves.
                bin.views[static_cast<size_t>(view)]["byteStride"] = 4;
                attrs["NORMAL"] = accessor(view, 5120, vs.size(), "VEC3");
                accessors[static_cast<size_t>(attrs["NORMAL"].get<int>())]["normalized"] = true;
                if (p.mesh.hasUv) {
                    attrs["TEXCOORD_0"] = accessor(bin.add(uv16.data(), uv16.size() * 2, 34962), 5123, vs.size(), "VEC2");
                    accessors[static_cast<size_t>(attrs["TEXCOORD_0"].get<int>())]["normalized"] = true;
                }
            } else {
                attrs["NORMAL"] = accessor(bin.add(nrm.data(), nrm.size() * 4, 34962), 5126, vs.size(), "VEC3");
                if (p.mesh.hasUv) attrs["TEXCOORD_0"] = accessor(bin.add(uv.data(), uv.size() * 4, 34962), 5126, vs.size(), "VEC2");
            }
            // Mirroring turns triangles over: two corners swap.
            std::vector<uint32_t> idx = p.mesh.indices;
            // Triangle 0, 1, 2 becomes 0, 2, 1, which keeps its front side outwards.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
            int indices;
            // With at most 65535 vertices the highest index is 65534, which keeps clear of 65535,
            // a value glTF does not allow as a 16-bit index.
            if (vs.size() < 65536) {
                std::vector<uint16_t> small(idx.begin(), idx.end());
                indices = accessor(bin.add(small.data(), small.size() * 2, 34963), 5123, small.size(), "SCALAR");
            } else {
                indices = accessor(bin.add(idx.data(), idx.size() * 4, 34963), 5125, idx.size(), "SCALAR");
            }
            Json prim = {{"attributes", attrs}, {"indices", indices}};
            if (p.material >= 0) prim["material"] = p.material;
            prims.push_back(prim);
        }
        meshes.push_back({{"name", mesh.name}, {"primitives", prims}});
    }

    Json materials = Json::array();
    for (const Material& m : file.materials) {
        engine::Color shown = m.color;
        // Viewers that ignore extras still show the tint as the base colour. That factor may not
        // pass 1, so a tint of 1.25 is cut to 1 here but stays 1.25 in the extras.
        if (m.tint) shown = {std::min(1.0f, m.tint->r), std::min(1.0f, m.tint->g), std::min(1.0f, m.tint->b), m.color.a};
        Json pbr = {{"baseColorFactor", {tidy(shown.r), tidy(shown.g), tidy(shown.b), tidy(shown.a)}},
                    {"metallicFactor", 0},
                    {"roughnessFactor", 1}};
        if (m.image >= 0) pbr["baseColorTexture"] = {{"index", m.image}};
        Json j = {{"name", m.name}, {"pbrMetallicRoughness", pbr}};
        if (m.emission.r > 0 || m.emission.g > 0 || m.emission.b > 0) j["emissiveFactor"] = colour3(m.emission);
        if (m.tint) j["extras"] = {{"tint", colour3(*m.tint)}};
        materials.push_back(j);
    }

    Json nodes = Json::array();
    for (const Node& n : file.nodes) {
        Json j = {{"name", n.name}};
        if (n.position.x != 0 || n.position.y != 0 || n.position.z != 0)
            j["translation"] = Json::array({-n.position.x, n.position.y, n.position.z});
        if (n.mesh >= 0) j["mesh"] = n.mesh;
        if (!n.children.empty()) j["children"] = n.children;
        nodes.push_back(j);
    }

    Json doc = {{"asset", {{"version", "2.0"}, {"generator", file.generator}}},
                {"scene", 0},
                {"scenes", Json::array({{{"nodes", file.roots}}})},
                {"nodes", nodes}};
    // Byte normals are outside core glTF, so the extension must also be listed as required.
    if (file.quantised && !meshes.empty()) {
        doc["extensionsUsed"] = Json::array({"KHR_mesh_quantization"});
        doc["extensionsRequired"] = Json::array({"KHR_mesh_quantization"});
    }
    if (!meshes.empty()) doc["meshes"] = meshes;
    if (!materials.empty()) doc["materials"] = materials;
    if (!file.pngImages.empty()) {
        Json images = Json::array(), textures = Json::array();
        // Texture i always shows image i, so Material::image serves as the texture number.
        for (size_t i = 0; i < file.pngImages.size(); ++i) {
            images.push_back({{"bufferView", bin.add(file.pngImages[i].data(), file.pngImages[i].size(), 0)}, {"mimeType", "image/png"}});
            textures.push_back({{"source", i}, {"sampler", 0}});
        }
        doc["images"] = images;
        doc["textures"] = textures;
        doc["samplers"] = Json::array({{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}});
    }
    while (bin.bytes.size() % 4) bin.bytes.push_back(0);
    // glTF does not allow empty top-level arrays, so they are left out.
    if (!accessors.empty()) doc["accessors"] = accessors;
    if (!bin.views.empty()) doc["bufferViews"] = bin.views;
    if (!bin.bytes.empty()) doc["buffers"] = Json::array({{{"byteLength", bin.bytes.size()}}});

    // Names must be valid UTF-8, or dump() throws. Spaces may pad the text because JSON ignores
    // them.
    std::string text = doc.dump();
    while (text.size() % 4) text.push_back(' ');
    std::vector<uint8_t> out;
    // File header, chunk header and text, then the binary chunk if there is one: 100 bytes of text
    // and 40 of data give 12 + 8 + 100 + 8 + 40 = 168.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(text.size()) + (bin.bytes.empty() ? 0 : 8 + static_cast<uint32_t>(bin.bytes.size()));
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    put32(out, 2);
    put32(out, total);
    put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), text.begin(), text.end());
    if (!bin.bytes.empty()) {
        put32(out, static_cast<uint32_t>(bin.bytes.size()));
        out.insert(out.end(), {'B', 'I', 'N', 0});
        out.insert(out.end(), bin.bytes.begin(), bin.bytes.end());
    }
    return out;
}

}  // namespace indigo::glb
