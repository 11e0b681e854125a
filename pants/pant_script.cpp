#include "pants/pant_script.h"

#include <algorithm>

#include "engine/platform/sound.h"
#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/runtime/game.h"
#include "framework/utils/haptic.h"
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
        // Clearing first means an absent key ends as its default: {"distance": 3} loads an empty
        // object, a default point and distance 3.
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
    // The object reference goes through the remap context; point and distance are plain values and
    // are copied as they stand.
    static void copy(PantRayHit& d, const PantRayHit& s, const RemapContext& ctx) {
        FieldTraits<Ref<SceneObject>>::copy(d.object, s.object, ctx);
        d.point = s.point;
        d.distance = s.distance;
    }
};

INDIGO_DEFINE_COMPONENT(PantScript)

namespace {

void deactivate(const engine::Ref<engine::SceneObject>& o) {
    if (o) o->setActive(false);
}

}  // namespace

PlayerScript* PantScript::playerScript() const {
    engine::SceneObject* root = PlayerParent.get();
    if (!root) return nullptr;
    // A root without a PlayerScript is remembered too, as null, so a component added to that same
    // root later is not found until PlayerParent changes.
    if (root->handle() != playerScriptOf_) {
        playerScript_ = engine::Ref<PlayerScript>(root->getComponent<PlayerScript>());
        playerScriptOf_ = root->handle();
    }
    return playerScript_.get();
}

GameManager* PantScript::manager() const {
    PlayerScript* ps = playerScript();
    return ps ? ps->manager.get() : nullptr;
}

void PantScript::HideAllEffects() {
    deactivate(waterVFX);
    deactivate(redVFX);
    deactivate(greenVFX);
    deactivate(orangeVFX);
    deactivate(yellowVFX);
    deactivate(mudVFX);
    deactivate(pinkVFX);
    // timer is left as it is, so code that shows an effect has to set both, as beginPool does;
    // with a run-out timer the next onUpdate would hide the effect again.
    isVFXActive = false;
}

void PantScript::FireAnimatorTrigger(const char* trigger) {
    engine::SceneObject* model = sceneObject().child(0);
    if (auto* animator = model ? model->getComponent<engine::Animator>() : nullptr) animator->setTrigger(trigger);
}

engine::Rigidbody& PantScript::RideKinematic() {
    engine::SceneObject& self = sceneObject();
    engine::Rigidbody* body = self.getComponent<engine::Rigidbody>();
    if (!body) body = &self.addComponent<engine::Rigidbody>();
    body->setKinematic(true);
    body->setUseGravity(false);
    return *body;
}

void PantScript::onTriggerEnter(engine::Collider& otherCollider) {
    engine::SceneObject& other = otherCollider.sceneObject();
    // Contacts reach disabled components too, and the other side may have been put away by an
    // earlier contact of the same step.
    if (!enabled() || !other.activeInHierarchy()) return;
    if (other.compareTag("Pants")) PickUp(other);
    // Obstacles count only while the pant follows; takeLead, Fall and the step after the finish
    // line all clear that flag.
    if (other.compareTag("Obstacle") && isAllowedToFollow) HitObstacle(otherCollider);
    // The track's reactions need the player root; a loose pant has none and ignores them.
    GameManager* gm = manager();
    if (!gm) return;
    if (other.compareTag("MudEnter") && !isEnteredMud && !isEnteredWater) EnterMud(other);
    if (other.compareTag("MudExit")) ExitMud();
    if (other.compareTag("WaterEnter") && !isEnteredWater && !isEnteredMud) EnterWater(other);
    if (other.compareTag("WaterExit")) ExitWater();
    if (other.compareTag("FinishLine") && !gm->isPassedFinishLine) CrossFinishLine();
    if (other.compareTag("Hang") && !isEnteredHang) EnterHang(other);
}

void PantScript::PickUp(engine::SceneObject& other) {
    PlayerScript* ps = playerScript();
    GameManager* gm = ps ? ps->manager.get() : nullptr;
    PantScript* loose = other.getComponent<PantScript>();
    if (!gm || !loose || &other == &sceneObject()) return;
    if (loose->isAllowedToFollow || loose->isAllowedToStayInStack) return;
    if (gm->isPassedFinishLine) return;
    // The collecting pant must be in the column: following, or the lead pant still in it (a lead pant
    // that fell stays firstPant but collects nothing).
    bool lead = gm->firstPant == &sceneObject() && isAllowedToStayInStack;
    if (!lead && !isAllowedToFollow) return;
    if (ps->pants.empty()) return;

    Reusable::Haptic::Medium();
    engine::playSound(engine::SoundEffect::Pickup);
    engine::Ref<engine::SceneObject> last = ps->pants.back();
    loose->RideKinematic();
    other.transform().setParent(&PlayerParent->transform(), true);
    loose->prevPant = last;
    ps->pants.emplace_back(other);
    ps->startSequence("Wave");
    loose->FireAnimatorTrigger("run");
    loose->PlayerParent = PlayerParent;
    loose->isAllowedToFollow = true;
    loose->isAllowedToStayInStack = true;
    gm->AddCash(10);
    ps->MoneyPop(10, "+$10");
    gm->PulseMoneyText(1.25f);
}

void PantScript::HitObstacle(engine::Collider& obstacle) {
    PlayerScript* ps = playerScript();
    GameManager* gm = ps ? ps->manager.get() : nullptr;
    if (!gm) return;
    // The lead pant reports 1 without a search, any other its place in the list: in a column A, B,
    // C led by A, both A and B report 1 and C reports 2.
    int32_t index = 1;
    if (gm->firstPant != &sceneObject()) {
        auto it = std::find(ps->pants.begin(), ps->pants.end(), &sceneObject());
        // A following pant that is no longer in the column (a human took it) does not hit: the
        // obstacle stays live for the column.
        if (it == ps->pants.end()) return;
        index = static_cast<int32_t>(it - ps->pants.begin());
    }
    Reusable::Haptic::Heavy();
    engine::playSound(engine::SoundEffect::ObstacleHit);
    obstacle.setEnabled(false);
    ps->ObstacleHit(obstacle.sceneObject(), index);
}

void PantScript::onUpdate() {
    float dt = engine::Time::deltaTime();
    if (isVFXActive) {
        timer -= dt;
        if (timer <= 0) HideAllEffects();
    }
    if (isAllowedToFollow) Follow();
    else followed_ = {};
    if (isEnteredHang) FireAnimatorTrigger("default");
    FallTest();
    PutAwayWhenGone();
}

void PantScript::PutAwayWhenGone() {
    // Only a pant that has left the column for good: fallen, or blasted off by an obstacle.
    if (isAllowedToStayInStack || isEnteredHang || !PlayerParent) return;
    const engine::Vector3 at = transform().position();
    const bool gone = at.z < PlayerParent->transform().position().z - kLeftBehind || (isFallen && at.y < kGoneBelow);
    // Out of sight and out of the column's reach, it can no longer matter: put away, it costs no
    // ray, no body among the movers and no drawing any more.
    if (gone) sceneObject().setActive(false);
}

void PantScript::Follow() {
    engine::SceneObject* ahead = prevPant.get();
    if (!ahead) return;
    engine::Transform& t = transform();
    engine::Vector3 own = t.localPosition();
    engine::Vector3 target = ahead->transform().localPosition();
    // How far the pant ahead moved sideways since this one last followed it (nothing when it is a
    // pant newly followed): the smoothing keeps the column's shape the same at any frame rate.
    const float moved = ahead->handle() == followed_ ? target.x - followedX_ : 0.0f;
    followed_ = ahead->handle();
    followedX_ = target.x;
    // Half the gap per 60 fps frame, as it was tuned.
    const engine::Smoothing s = engine::smoothing(kFollowRate, engine::Time::deltaTime());
    t.setLocalPosition({s.step(own.x, target.x, moved), isEnteringPool ? own.y : 0.0f, target.z + PlayerScript::kPantSpacing});
}

void PantScript::FallTest() {
    // A pant falls once: a fallen one casts no more rays.
    if (isFallen || !PlayerParent || isEnteredMud || isEnteredWater || isEnteringPool || isEnteredHang) return;
    PlayerScript* ps = playerScript();
    if (!ps || !ps->isCPI) return;
    engine::Hit found;
    hit = {};
    if (!engine::Physics::raycast(transform().position(), {0, -1, 0}, kFallRayLength, found) || !found.collider) return;
    hit.object = engine::Ref<engine::SceneObject>(found.collider->sceneObject());
    hit.point = found.point;
    hit.distance = found.distance;
    if (!hit.object->compareTag("Fall") || isFallen) return;
    isFallen = true;
    HideAllEffects();
    if (sprites) sprites->clear();
    invoke([this] { Fall(); }, 0.2f);
}

void PantScript::Fall() {
    engine::SceneObject& self = sceneObject();
    PlayerScript* ps = playerScript();
    GameManager* gm = ps ? ps->manager.get() : nullptr;
    // A lost pant is felt as well as heard: a warning pulse (a stream of pickups never crowds it out).
    engine::playSound(engine::SoundEffect::Fall);
    Reusable::Haptic::Warning();
    if (gm) {
        // The run's money label goes down with the column's last pant.
        const bool last = ps->pants.size() == 1 && ps->pants[0] == &self;
        if (gm->firstPant == &self && last)
            if (engine::SceneObject* holder = gm->labelHolder()) holder->transform().setParent(&self.transform(), true);
        gm->AddCash(-kFallCost);
        gm->ShowMoney();
    }
    self.setTag("Untagged");
    self.transform().setParent(nullptr, true);
    isAllowedToFollow = false;
    isAllowedToStayInStack = false;
    if (auto* body = self.getComponent<engine::Rigidbody>()) {
        body->setKinematic(false);
        body->setUseGravity(true);
    }
    FireAnimatorTrigger("default");
    // Out of the column: the pants ahead close up behind it, and a fallen lead pant hands the lead
    // and the run camera on (a pant that followed this one would follow it off the track: its local
    // position is now a world position, far ahead of the player root).
    if (ps) ps->RemovePant(self);
}

// Entries added with field are set-up data such as materials and effect objects; those added with
// state change during a run. The cache behind playerScript() is left out because it is refilled on
// demand.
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
