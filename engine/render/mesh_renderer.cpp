#include "engine/render/mesh_renderer.h"

#include "engine/core/reflection.h"

#include <array>
#include <string_view>

namespace engine {

bool MeshRenderer::isPrimitive() const {
    static constexpr std::array<std::string_view, 5> kPrimitives{"cube", "sphere", "plane", "quad", "cylinder"};
    for (auto p : kPrimitives)
        if (mesh == p) return true;
    return false;
}

INDIGO_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.inherit<Renderer>();
    r.field("mesh", &MeshRenderer::mesh);
}

}  // namespace engine
