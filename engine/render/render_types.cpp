/*
 * Adds six concrete render types to the shared TypeRegistry in one call; the Renderer base that
 * mesh and particle renderers share is not added itself.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/core/reflection.h"

namespace engine {

void registerRenderTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<Camera>();
    r.add<MeshRenderer>();
    r.add<ParticleRenderer>();
    r.add<Material>();
    r.add<Sprite>();
    r.add<RenderTexture>();
}

}  // namespace engine
