#pragma once
// Gives a background renderer one of several materials by the level number, changing material every
// levelCountToChangeColor levels: before the first frame mr draws
//   bgMaterials[(currentLevel / levelCountToChangeColor) mod m]
// (integer division). An empty list leaves the renderer as designed; a count of 0 selects the first
// material, and so does a negative count (with a warning).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Reusable {

class BackgroundColorChange : public engine::Component {
    INDIGO_COMPONENT(BackgroundColorChange)
public:
    int32_t levelCountToChangeColor = 0;  // consecutive levels sharing one material (at least 1)
    engine::Ref<engine::MeshRenderer> mr;
    std::vector<std::shared_ptr<engine::Material>> bgMaterials;

    void onStart() override;

    static void reflect(engine::Reflector<BackgroundColorChange>& r);
};

}  // namespace Reusable
