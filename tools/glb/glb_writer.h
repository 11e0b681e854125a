#pragma once
// Writes binary glTF 2.0 files (.glb) from meshes in the world's own coordinates: the model generator
// makes the game's models with it, tests make their fixtures. The same input gives the same bytes.
// Coordinates are mirrored on x into glTF's right-handed ones, as the reader (engine/render/model.h)
// mirrors them back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/mesh_data.h"

namespace indigo::glb {

struct Material {
    std::string name;
    engine::Color color = engine::Color::white();
    engine::Color emission = engine::Color::clear();
    std::optional<engine::Color> tint;  // written as the extras "tint": the renderer's colour times it
    int image = -1;                     // a base colour texture from File::pngImages
};

struct Primitive {
    engine::MeshData mesh;  // mesh.hasUv false: no TEXCOORD_0
    int material = -1;
};

struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;
};

struct Node {
    std::string name;
    engine::Vector3 position;
    int mesh = -1;
    std::vector<int> children;
};

struct File {
    std::vector<Node> nodes;
    std::vector<int> roots;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<std::vector<uint8_t>> pngImages;  // PNG files, embedded as they are
    std::string generator = "Indigo Run";
    // Normals as 8-bit and texture coordinates as 16-bit fractions (KHR_mesh_quantization) instead of
    // floats: a fifth less to download, the same picture. Positions stay floats.
    bool quantised = false;
};

std::vector<uint8_t> write(const File& file);

}  // namespace indigo::glb
