#pragma once
// Draws a mesh with a material: a generated primitive (mesh_data.h: "cube", "sphere", "plane",
// "quad", "cylinder", "capsule", "cone", "torus", "wedge") or a named model of the game's things
// (model_library.h: "jeans", "human", "machine", "money-bundle", ...). An unknown name draws a cube.
#include <string>

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
    INDIGO_COMPONENT(MeshRenderer)
public:
    std::string mesh = "cube";

    static void reflect(Reflector<MeshRenderer>& r);
    // Whether `mesh` names a generated primitive.
    bool isPrimitive() const;
};

}  // namespace engine
