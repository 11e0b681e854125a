/*
 * Chooses one material from the level number and gives it to the background renderer once, before
 * the first frame. An empty list or an unassigned renderer ends the work before the level is read.
 */
#include "framework/utils/background_color_change.h"

#include "engine/core/reflection.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "framework/utils/current_level.h"

namespace Reusable {

void BackgroundColorChange::onStart() {
    if (bgMaterials.empty()) return;
    engine::MeshRenderer* renderer = mr.get();
    if (!renderer) {
        engine::Log::warning("BackgroundColorChange: mr is not assigned; the background keeps its material");
        return;
    }
    const int32_t level = currentLevelFor(kTypeName);
    int32_t index = 0;
    if (levelCountToChangeColor > 0) {
        // With a count of 5 and three materials, level 17 gives 17 / 5 = 3, which wraps to index
        // 0. The test for a positive count also keeps a zero from reaching the division.
        index = wrapIndex(level / levelCountToChangeColor, static_cast<int32_t>(bgMaterials.size()));
    } else if (levelCountToChangeColor < 0) {
        engine::Log::warning("BackgroundColorChange: levelCountToChangeColor is negative; using the first material");
    }
    renderer->setMaterial(bgMaterials[static_cast<size_t>(index)]);
}

INDIGO_DEFINE_COMPONENT(BackgroundColorChange)

void BackgroundColorChange::reflect(engine::Reflector<BackgroundColorChange>& r) {
    r.field("levelCountToChangeColor", &BackgroundColorChange::levelCountToChangeColor);
    r.field("mr", &BackgroundColorChange::mr);
    r.field("bgMaterials", &BackgroundColorChange::bgMaterials);
}

}  // namespace Reusable
