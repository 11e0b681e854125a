/*
 * Describes the component to reflection, and looks up the current mesh name on each isPrimitive
 * call, so a changed name counts at once.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_data.h"

#include "engine/core/reflection.h"

#include <array>
#include <string_view>

namespace engine {

bool MeshRenderer::isPrimitive() const { return isPrimitiveName(mesh); }

INDIGO_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.inherit<Renderer>();
    r.field("mesh", &MeshRenderer::mesh);
}

}  // namespace engine
