#pragma once
// Draws a mesh with a material: a generated primitive (mesh_data.h: "cube", "sphere", "plane",
// "quad", "cylinder", "capsule", "cone", "torus", "wedge") or a glTF model file of the assets
// (model.h: "models/jeans.glb"). A model that cannot be read draws a cube where its object stands.
#include <string>

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
    INDIGO_COMPONENT(MeshRenderer)
public:
    std::string mesh = "cube";
    // A soft round shadow on the ground under the mesh, this wide in the mesh's own units (0: none),
    // so that what stands on the road is seen to stand on it. It lies at the mesh's lowest point.
    float shadow = 0;

    static void reflect(Reflector<MeshRenderer>& r);
    // Whether `mesh` names a generated primitive.
    bool isPrimitive() const;
};

}  // namespace engine
