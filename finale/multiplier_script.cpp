/*
 * Marks a step as the last one reached and keeps its label lined up with it on screen. At the
 * start the label's and the face's resting places are stored in the step's own space; each frame
 * the label position is worked out afresh from them and the camera. Trigger entries write the
 * static PlayerScript::lastMult, which all steps share, so the latest entry wins.
 */
#include "finale/multiplier_script.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/timing/tween.h"
#include "runner/player_script.h"

void MultiplierScript::onStart() {
    showBestMarker(isThisHighScore);
    engine::SceneObject* canvas = Canvas.get();
    engine::SceneObject* piece = pieces.empty() ? nullptr : pieces[0].get();
    // A canvas or piece that is the step itself is refused: moving such a canvas would move the
    // whole step. placed_ then stays false and the label is never moved.
    if (!canvas || !piece || &canvas->transform() == &transform() || &piece->transform() == &transform()) return;
    labelAt_ = transform().inverseTransformPoint(canvas->transform().position());
    faceZ_ = transform().inverseTransformPoint(piece->transform().position()).z;
    placed_ = true;
}

void MultiplierScript::onUpdate() {
    engine::SceneObject* canvas = Canvas.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!placed_ || !canvas || !camera) return;
    // In the step's own space (lines stay lines under its scale): from the camera through the face
    // point, to the label's plane. A camera level with the face or behind it leaves the label as authored.
    const engine::Vector3 eye = transform().inverseTransformPoint(camera->transform().position());
    const engine::Vector3 face{labelAt_.x, labelAt_.y, faceZ_};
    // Starting from the stored place rather than the current one keeps the shift from adding up
    // over frames.
    engine::Vector3 at = labelAt_;
    const float toFace = face.z - eye.z, toPlane = labelAt_.z - eye.z;
    // With the eye at y 5, z -10, the label at y 0, z -2 and the face at z 0, the ratio is 8 / 10,
    // so the label moves to y 5 - 5 * 0.8 = 1 and keeps z -2. The limits also prevent a division
    // by zero.
    if (toFace > 1e-3f && toPlane > 1e-3f && toPlane < toFace) at = eye + (face - eye) * (toPlane / toFace);
    canvas->transform().setPosition(transform().transformPoint(at));
}

void MultiplierScript::showBestMarker(bool best) {
    engine::SceneObject* canvas = Canvas.get();
    if (!canvas || canvas->childCount() < 2) return;
    canvas->child(0)->setActive(!best);
    canvas->child(1)->setActive(best);
}

void MultiplierScript::onTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().compareTag("FinalMoney")) return;
    // Stands outside the doOnce test, so a step entered again becomes the last one once more.
    PlayerScript::lastMult = engine::Ref<engine::SceneObject>(sceneObject());
    if (!doOnce) {
        doOnce = true;
        // Read on the first entry only; a later entry during the tween could take a half-widened
        // scale as its base. A scale of (2, 1, 3) widens to (2.4, 1, 3.6).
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
