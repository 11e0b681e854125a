#pragma once
// A spray gate across the track, on the gate's trigger volume. It paints every pant that leaves the
// volume; the pant has no painting reaction of its own.
//
// - Before the first frame each spray particle renderer's own material takes `color`.
// - When an object tagged "Pants" leaves the volume, its PantScript gets its clean material, tinted
//   (on the renderer's own copy) with `color` and "_EmissionColor" = `emissionColor`; the mud and water
//   effects go off and one paint effect comes on, the first of isYellow, isRed, isPink, isOrange,
//   isGreen that is set (none when no flag is); the effect countdown restarts at 2 s; the trail draws
//   from this gate's `sprites` (shared with the pant, not copied) and a fresh SpriteGenerator(10) runs.
// - The first painting of a pant pays 14: totalCash +14, the money label, the collection label's
//   money pop "+$14" and a pulse of the money label. Later gates repaint without paying.
// - Painting leaves `isThisDirty` alone, so water still pays for washing a painted pant after mud.
// - A "Pants" object without a PantScript is left alone; a pant without a run controller (no
//   PlayerParent with a PlayerScript and manager) is painted but not paid, and stays unpaid.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/color.h"

namespace engine {
class Collider;
class ParticleRenderer;
class Sprite;
}  // namespace engine

class SprayGateScript : public engine::Component {
    INDIGO_COMPONENT(SprayGateScript)
public:
    static constexpr int32_t kPaintReward = 14;

    std::vector<engine::Ref<engine::ParticleRenderer>> sprayMats;
    engine::Color color = engine::Color::white();
    engine::Color emissionColor = engine::Color::black();
    // Trail sprites of a painted pant; the pant refers to this very list.
    engine::SharedList<std::shared_ptr<engine::Sprite>> sprites;
    bool isYellow = false;
    bool isRed = false;
    bool isGreen = false;
    bool isPink = false;
    bool isOrange = false;

    void onStart() override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::Reflector<SprayGateScript>& r);
};
