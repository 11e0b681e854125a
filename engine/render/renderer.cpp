/*
 * Gives a renderer its own material on demand, telling its copy from a shared one by the renderer
 * handle stored in the material.
 */
#include "engine/render/renderer.h"

#include "engine/core/reflection.h"

namespace engine {

bool Renderer::hasOwnMaterial() const { return sharedMaterial && sharedMaterial->ownerRenderer_ == handle(); }

std::shared_ptr<Material> Renderer::material() {
    if (hasOwnMaterial()) return sharedMaterial;
    std::shared_ptr<Material> own =
        sharedMaterial ? sharedMaterial->clone(sharedMaterial->assetName() + " (Instance)") : std::make_shared<Material>();
    if (!sharedMaterial) own->setAssetName("Default (Instance)");
    // Without this mark the next call would copy the copy.
    own->ownerRenderer_ = handle();
    sharedMaterial = own;
    return own;
}


void Renderer::reflect(Reflector<Renderer>& r) { r.field("sharedMaterial", &Renderer::sharedMaterial); }

}  // namespace engine
