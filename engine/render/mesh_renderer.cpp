#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_data.h"

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model_library.h"

#include <array>
#include <string_view>

namespace engine {

bool MeshRenderer::isPrimitive() const { return isPrimitiveName(mesh); }

INDIGO_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.inherit<Renderer>();
    r.field("mesh", &MeshRenderer::mesh);
    r.check([](const MeshRenderer& m, LoadCheck& at) {
        if (m.isPrimitive() || findModel(m.mesh) || at.assetFile(m.mesh)) return;
        std::vector<std::string> names;
        for (std::string_view n : primitiveNames()) names.emplace_back(n);
        for (std::string_view n : modelNames()) names.emplace_back(n);
        at.refuse("mesh", "unknown mesh \"" + m.mesh + "\"" + didYouMean(m.mesh, names) +
                              " (expected a primitive, a model of the game or a model file of the assets)");
    });
}

}  // namespace engine
