/*
 * Keeps a position in a colour cycle and paints a shared material with the colour found there.
 * onStart takes the position from the level number, and onEdit moves it on by one. Both check the
 * holder before calling ApplyColor, which relies on that and uses it unchecked.
 */
#include "framework/utils/shared_material_color_changer.h"

#include "engine/core/reflection.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "framework/config/color_list.h"
#include "framework/utils/current_level.h"

namespace Reusable {

void SharedMaterialColorChanger::onStart() {
    colorCounter = currentLevelFor(kTypeName);
    if (!sharedMaterialHolder) {
        engine::Log::warning("SharedMaterialColorChanger: sharedMaterialHolder is not assigned; no colour is set");
        return;
    }
    ApplyColor();
}

void SharedMaterialColorChanger::onEdit() {
    if (!updateColor) return;
    // Cleared before the holder check can return, so one setting of the flag gives one attempt and
    // a failed one is not retried on the next edit.
    updateColor = false;
    if (!sharedMaterialHolder) {
        engine::Log::warning("Shared material holder is null! Assign an object with a mesh renderer component!");
        return;
    }
    ++colorCounter;
    if (!ApplyColor()) --colorCounter;  // nothing was shown: stay on the colour that is
}

bool SharedMaterialColorChanger::ApplyColor() {
    engine::Material* material = sharedMaterialHolder->sharedMaterial.get();
    if (!material) {
        engine::Log::warning("SharedMaterialColorChanger: the holder draws no material; no colour is set");
        return false;
    }
    if (!colors || colors->items.empty()) {
        engine::Log::warning("SharedMaterialColorChanger: the colour list is empty; no colour is set");
        return false;
    }
    const auto n = static_cast<int32_t>(colors->items.size());
    // The counter itself keeps growing and is wrapped only for the lookup: 7 with three colours
    // selects index 1, and -1 would select index 2.
    material->setColor(BaseColor, colors->items[static_cast<size_t>(wrapIndex(colorCounter, n))]);
    return true;
}

INDIGO_DEFINE_COMPONENT(SharedMaterialColorChanger)

void SharedMaterialColorChanger::reflect(engine::Reflector<SharedMaterialColorChanger>& r) {
    r.field("updateColor", &SharedMaterialColorChanger::updateColor);
    r.field("sharedMaterialHolder", &SharedMaterialColorChanger::sharedMaterialHolder);
    r.field("colors", &SharedMaterialColorChanger::colors);
    r.state("colorCounter", &SharedMaterialColorChanger::colorCounter);
}

}  // namespace Reusable
