#pragma once
// Generated primitive meshes: what a MeshRenderer's `mesh` names when it is not a model.
// Every primitive is centred on its origin and spans one unit (a cube from -0.5 to 0.5, a sphere of
// diameter 1, a plane of 10 x 10 units facing up, a quad of 1 x 1 facing -z as a camera-facing
// sprite does). Triangles wind counter-clockwise seen from outside. Every primitive has texture
// coordinates: each face of a cube, wedge, plane and quad spans the whole image; round shapes wrap it
// once around (u) and from bottom to top (v).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;  // texture coordinates, (0, 0) at the image's bottom left
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    bool hasUv = true;  // false for a model mesh that came without texture coordinates
};

// "cube", "sphere", "plane", "quad", "cylinder", "capsule", "cone", "torus", "ring" (a thin torus),
// "wedge"; an unknown name gives an empty mesh. `coarse` makes the round ones with half the rings and
// segments, for a part that covers a few pixels (a model's small lamps).
MeshData makePrimitive(std::string_view name, bool coarse = false);
bool isPrimitiveName(std::string_view name);
std::vector<std::string_view> primitiveNames();

}  // namespace engine
