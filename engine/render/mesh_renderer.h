#pragma once
// Draws a mesh with a material: a generated primitive ("cube", "sphere", "plane", "quad",
// "cylinder") or a model file of the assets directory by name.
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
