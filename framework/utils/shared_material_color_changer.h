#pragma once
// Colours a shared material by the level number: before the first frame "_BaseColor" of the shared
// material of sharedMaterialHolder becomes colors.items[level mod n], so every object drawing that
// material changes with it.
//
// Editor tool: setting updateColor (inspector) clears it again and steps one colour on. Without a
// holder it logs "Shared material holder is null! Assign an object with a mesh renderer component!"
// and colorCounter stays. An empty colour list, or a holder drawing no material, changes nothing and
// is warned about.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
}

namespace Reusable {

class ColorList;

class SharedMaterialColorChanger : public engine::Component {
    INDIGO_COMPONENT(SharedMaterialColorChanger)
public:
    // The material colour property set.
    static constexpr std::string_view BaseColor = engine::Material::kBaseColor;

    bool updateColor = false;
    engine::Ref<engine::MeshRenderer> sharedMaterialHolder;
    std::shared_ptr<ColorList> colors;
    int32_t colorCounter = 0;  // own state: position in the colour cycle

    void onStart() override;
    void onEdit() override;

    static void reflect(engine::Reflector<SharedMaterialColorChanger>& r);

private:
    // Sets the colour at colorCounter; false when there is no material or no colour to set.
    bool ApplyColor();
};

}  // namespace Reusable
