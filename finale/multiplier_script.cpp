/*
 * Switches a step's two labels and records the step as the latest one reached when the money
 * bundle enters it. The record is shared through a static of PlayerScript, so each new step
 * replaces the one before.
 */
#include "finale/multiplier_script.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/timing/tween.h"
#include "runner/player_script.h"

void MultiplierScript::onStart() {
    showBestMarker(isThisHighScore);
}

void MultiplierScript::showBestMarker(bool best) {
    engine::SceneObject* canvas = Canvas.get();
    if (!canvas || canvas->childCount() < 2) return;
    canvas->child(0)->setActive(!best);
    canvas->child(1)->setActive(best);
}

void MultiplierScript::onTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().compareTag("FinalMoney")) return;
    // Written on every entry, outside the doOnce check, so re-entering an earlier step makes it
    // the last one again.
    PlayerScript::lastMult = engine::Ref<engine::SceneObject>(sceneObject());
    if (!doOnce) {
        doOnce = true;
        // The target comes from the current scale: x 2 widens to 2.4 while y is kept.
        const engine::Vector3 s = transform().localScale();
        engine::tween::scale(*this, sceneObject(), {s.x * 1.2f, s.y, s.z * 1.2f}, 0.25f).loops(2);
    }
    engine::Log::info("Here and last mult is = " + sceneObject().name());
}

INDIGO_DEFINE_COMPONENT(MultiplierScript)

void MultiplierScript::reflect(engine::Reflector<MultiplierScript>& r) {
    r.field("pieceMaterial", &MultiplierScript::pieceMaterial)
        .field("pieces", &MultiplierScript::pieces)
        .state("isThisHighScore", &MultiplierScript::isThisHighScore)
        .field("PlatformParent", &MultiplierScript::PlatformParent)
        .field("Canvas", &MultiplierScript::Canvas)
        .state("doOnce", &MultiplierScript::doOnce);
}
