/*
 * Turns a pant's exit from the gate into a repaint and, the first time, a payment. onTriggerExit
 * filters the collider down to an object with a PantScript, then changes that pant's material,
 * effects and sprite trail directly. The reward comes last and goes through the run controller,
 * which counts the cash, and the player script, which shows the pop.
 */
#include "pants/spray_gate_script.h"

#include "engine/platform/sound.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "pants/pant_script.h"
#include "pants/sprite_generator.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "engine/runtime/game.h"

namespace {

// Factor on the money label's current scale: from 1 it goes to 1.25.
constexpr float kMoneyPulse = 1.25f;

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace

INDIGO_DEFINE_COMPONENT(SprayGateScript)

void SprayGateScript::onStart() {
    for (auto& spray : sprayMats)
        if (spray) spray->material()->color = color;
}

void SprayGateScript::onTriggerExit(engine::Collider& other) {
    // Heard by a disabled gate too: paint only while enabled.
    if (!enabled()) return;
    engine::SceneObject& object = other.sceneObject();
    if (!object.compareTag("Pants")) return;
    PantScript* pant = object.getComponent<PantScript>();
    if (!pant) return;

    pant->isAllowedToCreateSprite = false;
    if (engine::Renderer* jeans = pant->jeanRenderer.get()) {
        // The clean material is shared by every pant: tint this renderer's own copy of it.
        jeans->setMaterial(pant->cleanMat);
        // Asked for after setMaterial, so the tint lands on a copy of the clean material and not
        // on the one it replaces.
        std::shared_ptr<engine::Material> own = jeans->material();
        own->color = color;
        own->setColor("_EmissionColor", emissionColor);
    }
    setActive(pant->mudVFX, false);
    setActive(pant->waterVFX, false);
    if (isYellow)
        setActive(pant->yellowVFX, true);
    else if (isRed)
        setActive(pant->redVFX, true);
    else if (isPink)
        setActive(pant->pinkVFX, true);
    else if (isOrange)
        setActive(pant->orangeVFX, true);
    else if (isGreen)
        setActive(pant->greenVFX, true);
    pant->isVFXActive = true;
    pant->timer = PantScript::kEffectSeconds;

    pant->sprites = sprites;
    pant->isAllowedToCreateSprite = true;
    // The trail reads the list and the permission after its wait, so both are set by then. The
    // limit counts over the pant's life: one that has dropped 7 sprites drops at most 3 more,
    // however many trails run.
    pant->startSequence(pant->SpriteGenerator(kSpriteTrailLength));
    engine::playSound(engine::SoundEffect::Paint);

    if (pant->isPainted) return;
    PlayerScript* player = pant->playerScript();
    GameManager* manager = pant->manager();
    if (!player || !manager) return;
    // Counted before ShowMoney, which prints totalCash: $20 becomes $34.
    manager->AddCash(kPaintReward);
    pant->isPainted = true;
    manager->ShowMoney();
    // The pop's text is written out, so a change of kPaintReward needs a change here too.
    player->MoneyPop(kPaintReward, "+$14");
    manager->PulseMoneyText(kMoneyPulse);
}

void SprayGateScript::reflect(engine::Reflector<SprayGateScript>& r) {
    r.field("sprayMats", &SprayGateScript::sprayMats)
        .field("color", &SprayGateScript::color)
        .field("emissionColor", &SprayGateScript::emissionColor)
        .field("sprites", &SprayGateScript::sprites)
        .field("isYellow", &SprayGateScript::isYellow)
        .field("isRed", &SprayGateScript::isRed)
        .field("isGreen", &SprayGateScript::isGreen)
        .field("isPink", &SprayGateScript::isPink)
        .field("isOrange", &SprayGateScript::isOrange);
}
