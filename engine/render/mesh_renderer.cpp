#include "engine/render/mesh_renderer.h"

#include <array>
#include <string_view>

namespace engine {

bool MeshRenderer::isPrimitive() const {
    static constexpr std::array<std::string_view, 5> kPrimitives{"cube", "sphere", "plane", "quad", "cylinder"};
    for (auto p : kPrimitives)
        if (mesh == p) return true;
    return false;
}

}  // namespace engine
