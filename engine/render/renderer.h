#pragma once
// What mesh and particle renderers share: the material they draw with.
//
// `sharedMaterial` is the material the renderer draws. Several renderers may draw the same one, so a
// change to it shows on all of them. material() gives the renderer a look of its own: the first call
// replaces the drawn material by a copy named "<name> (Instance)" and later calls return that copy,
// so changes to it show on this renderer only.
//
// setMaterial(m) makes the renderer draw m. Only a material that is already this renderer's own
// copy (one that material() returned) stays its own; any other m is shared with whoever else holds
// it, so the next material() copies it first. This keeps "give it the clean material, then tint its
// material" from tinting the clean material of every other renderer.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
public:
    static constexpr const char* kTypeName = "Renderer";

    std::shared_ptr<Material> sharedMaterial;

    static void reflect(Reflector<Renderer>& r);

    // The renderer's own material, copied from the drawn one on first use (a renderer without any
    // material gets a new default one).
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
    void setSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
    // Whether the drawn material is this renderer's own copy.
    bool hasOwnMaterial() const;
};

}  // namespace engine
