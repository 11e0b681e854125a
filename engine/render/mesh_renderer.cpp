/*
 * Declares the loadable fields of a mesh renderer and checks them against each other and the
 * assets. A primitive name settles the mesh at once; any other name must look like a model file,
 * and is then read through findModel so that faults in the file show up at load.
 */
#include "engine/render/mesh_renderer.h"

#include <string_view>

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"
#include "engine/io/asset_database.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model.h"

namespace engine {

bool MeshRenderer::isPrimitive() const { return isPrimitiveName(mesh); }

INDIGO_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.inherit<Renderer>();
    r.field("mesh", &MeshRenderer::mesh).field("shadow", &MeshRenderer::shadow);
    r.check([](const MeshRenderer& m, LoadCheck& at) {
        const Material* mat = m.sharedMaterial.get();
        // Comes before the primitive test, so that a missing texture is reported for primitives
        // and models alike.
        if (mat && !mat->texture.empty() && !at.assetFile(mat->texture))
            at.warn("sharedMaterial", "the material's texture \"" + mat->texture + "\" is not a file of the assets");
        if (m.isPrimitive()) return;
        if (!isModelFileName(m.mesh)) {
            std::vector<std::string> names;
            for (std::string_view n : primitiveNames()) names.emplace_back(n);
            at.refuse("mesh", "unknown mesh \"" + m.mesh + "\"" + didYouMean(m.mesh, names) +
                                  " (expected a primitive or a model file of the assets, \"models/<name>.glb\")");
        }
        // Without an asset database only the form of the name can be checked.
        if (!at.assets()) return;
        std::string error;
        std::shared_ptr<Model> model = findModel(*at.assets(), m.mesh, error);
        // The next line dereferences model, so the check relies on refuse not returning.
        if (!model) at.refuse("mesh", error);
        if (!model->hasMesh()) at.refuse("mesh", "the model \"" + m.mesh + "\" has no mesh to draw");
        if (mat && !mat->texture.empty() && model->meshWithoutUv())
            at.warn("sharedMaterial", "the material's texture \"" + mat->texture + "\" meets a mesh of \"" + m.mesh +
                                          "\" without texture coordinates: it shows one texel there");
    });
}

}  // namespace engine
