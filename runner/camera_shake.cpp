/*
 * Looks up the camera's noise stage and drives its two gains: a shake raises them at once and
 * leaves a delayed call to zero them. That call goes by name, so the string in Shake and the
 * operation registered in reflect must stay equal.
 */
#include "runner/camera_shake.h"

#include "engine/core/reflection.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/vcam/virtual_camera.h"

void CameraShake::onStart() { findNoise(); }

void CameraShake::findNoise() {
    // Set even when nothing is found, so later shakes neither search nor warn again; onStart
    // searches regardless.
    found_ = true;
    vcam = engine::Ref<engine::VirtualCamera>(sceneObject().getComponent<engine::VirtualCamera>());
    noise = engine::Ref<engine::NoiseStage>(vcam ? vcam->noise() : nullptr);
    if (!vcam)
        engine::Log::warning("CameraShake: no VirtualCamera on " + sceneObject().name() + "; it cannot shake");
    else if (!noise)
        engine::Log::warning("CameraShake: the camera " + sceneObject().name() + " has no NoiseStage; it cannot shake");
}

void CameraShake::Shake(float amplitudeGain, float frequencyGain, float stopTime) {
    if (!found_) findNoise();
    engine::NoiseStage* n = noise.get();
    if (!n) return;
    n->amplitudeGain = amplitudeGain;
    n->frequencyGain = frequencyGain;
    invoke("StopNoise", stopTime);
}

void CameraShake::StopNoise() {
    if (engine::NoiseStage* n = noise.get()) {
        n->amplitudeGain = 0;
        n->frequencyGain = 0;
    }
}

INDIGO_DEFINE_COMPONENT(CameraShake)

void CameraShake::reflect(engine::Reflector<CameraShake>& r) {
    r.state("vcam", &CameraShake::vcam);
    r.state("noise", &CameraShake::noise);
    r.operation("StopNoise", &CameraShake::StopNoise);
}
