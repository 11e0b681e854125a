#include "pants/pant_script.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

// The fall test's ray hit is run-time state: dumped for reports, never authored.
template <>
struct engine::FieldTraits<PantRayHit> {
    static constexpr const char* expected = "a ray hit ({\"object\", \"point\", \"distance\"})";
    static Json dump(const PantRayHit& h) {
        return Json{{"object", FieldTraits<Ref<SceneObject>>::dump(h.object)},
                    {"point", FieldTraits<Vector3>::dump(h.point)},
                    {"distance", h.distance}};
    }
    static void load(PantRayHit& h, const Json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_object()) fieldMismatch(p, expected, j);
        h = {};
        for (auto& [key, value] : j.items()) {
            std::string at = p + "/" + jsonPointerToken(key);
            if (key == "object")
                FieldTraits<Ref<SceneObject>>::load(h.object, value, ctx, at);
            else if (key == "point")
                FieldTraits<Vector3>::load(h.point, value, ctx, at);
            else if (key == "distance")
                FieldTraits<float>::load(h.distance, value, ctx, at);
            else
                throw FieldError(at, "unknown key \"" + key + "\" (expected object, point or distance)");
        }
    }
    static void copy(PantRayHit& d, const PantRayHit& s, const RemapContext& ctx) {
        FieldTraits<Ref<SceneObject>>::copy(d.object, s.object, ctx);
        d.point = s.point;
        d.distance = s.distance;
    }
};

INDIGO_DEFINE_COMPONENT(PantScript)

void PantScript::onUpdate() {}
void PantScript::onTriggerEnter(engine::Collider&) {}
PlayerScript* PantScript::playerScript() const { return nullptr; }
GameManager* PantScript::manager() const { return nullptr; }
void PantScript::HideAllEffects() {}
void PantScript::FireAnimatorTrigger(const char*) {}
void PantScript::PickUp(engine::SceneObject&) {}
void PantScript::HitObstacle(engine::SceneObject&) {}
void PantScript::Follow() {}
void PantScript::FallTest() {}
void PantScript::Fall() {}

void PantScript::reflect(engine::Reflector<PantScript>& r) {
    r.state("prevPant", &PantScript::prevPant)
        .state("PlayerParent", &PantScript::PlayerParent)
        .state("isAllowedToFollow", &PantScript::isAllowedToFollow)
        .state("isAllowedToStayInStack", &PantScript::isAllowedToStayInStack)
        .state("isEnteredMud", &PantScript::isEnteredMud)
        .state("isEnteredWater", &PantScript::isEnteredWater)
        .state("isEnteringPool", &PantScript::isEnteringPool)
        .state("dirts", &PantScript::dirts)
        .state("waters", &PantScript::waters)
        .field("leftDirt", &PantScript::leftDirt)
        .field("rightDirt", &PantScript::rightDirt)
        .field("Water", &PantScript::Water)
        .field("cleanMat", &PantScript::cleanMat)
        .field("dirtyMat", &PantScript::dirtyMat)
        .field("jeanRenderer", &PantScript::jeanRenderer)
        .state("isThisDirty", &PantScript::isThisDirty)
        .state("isEnteredHang", &PantScript::isEnteredHang)
        .state("isPainted", &PantScript::isPainted)
        .field("mudVFX", &PantScript::mudVFX)
        .field("MudSprites", &PantScript::MudSprites)
        .field("WaterSprites", &PantScript::WaterSprites)
        .field("SpriteCanvas", &PantScript::SpriteCanvas)
        .state("isAllowedToCreateSprite", &PantScript::isAllowedToCreateSprite)
        .state("timer", &PantScript::timer)
        .state("spriteCreated", &PantScript::spriteCreated)
        .field("waterVFX", &PantScript::waterVFX)
        .field("yellowVFX", &PantScript::yellowVFX)
        .field("greenVFX", &PantScript::greenVFX)
        .field("orangeVFX", &PantScript::orangeVFX)
        .field("pinkVFX", &PantScript::pinkVFX)
        .field("redVFX", &PantScript::redVFX)
        .state("sprites", &PantScript::sprites)
        .state("isVFXActive", &PantScript::isVFXActive)
        .state("hit", &PantScript::hit)
        .state("isFallen", &PantScript::isFallen);
}
