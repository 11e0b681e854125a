/*
 * Works out the pose a virtual camera offers: its Transform plus, when an enabled NoiseStage sits
 * on the same object, offsets sampled from Perlin noise. The stage's onUpdate advances the noise
 * time and the offset getters only read it, so asking for a pose does not move the shake on.
 * Enabling a camera stamps it from a counter that the cameras share.
 */
#include "engine/vcam/virtual_camera.h"

#include "engine/core/reflection.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/noise.h"

namespace engine {
namespace {
// Raised before it is stored, so the first stamp is 1 and a stamp of 0 means never enabled.
uint64_t g_activations = 0;

// Fixed, non-integer offsets so that each axis follows its own stretch of the noise (and none starts
// on a lattice point, where the noise is 0).
constexpr float kPositionSeeds[3] = {11.3f, 47.9f, 83.1f};
constexpr float kRotationSeeds[3] = {131.7f, 173.3f, 211.9f};

// The noise coordinate is summed in double and narrowed only for perlin: time 2 at frequency 1
// with seed 11.3 samples at 13.3.
Vector3 sample(double time, float gain, Vector3 amplitude, Vector3 frequency, const float (&seeds)[3]) {
    Vector3 out;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = gain * amplitude[axis] * perlin(static_cast<float>(time * frequency[axis] + seeds[axis]));
    return out;
}
}  // namespace

NoiseStage* VirtualCamera::noise() const { return sceneObject().getComponent<NoiseStage>(); }

Vector3 VirtualCamera::finalPosition() const {
    const Transform& t = transform();
    NoiseStage* n = noise();
    if (!n || !n->isActiveAndEnabled()) return t.position();
    // Turned by the camera's rotation first, so an x offset shifts the view sideways whichever way
    // the camera faces.
    return t.position() + t.rotation() * n->positionOffset();
}

Quaternion VirtualCamera::finalRotation() const {
    const Transform& t = transform();
    NoiseStage* n = noise();
    if (!n || !n->isActiveAndEnabled()) return t.rotation();
    return t.rotation() * Quaternion::fromEuler(n->rotationOffset());
}

void VirtualCamera::onEnable() { activation_ = ++g_activations; }

Vector3 NoiseStage::positionOffset() const {
    return sample(time_, amplitudeGain, positionAmplitude, positionFrequency, kPositionSeeds);
}

Vector3 NoiseStage::rotationOffset() const {
    return sample(time_, amplitudeGain, rotationAmplitude, rotationFrequency, kRotationSeeds);
}

void NoiseStage::onUpdate() {
    const World* world = sceneObject().world();
    if (world) time_ += static_cast<double>(world->clock().deltaTime) * frequencyGain;
}

INDIGO_DEFINE_COMPONENT(VirtualCamera)

INDIGO_DEFINE_COMPONENT(NoiseStage)

void VirtualCamera::reflect(Reflector<VirtualCamera>& r) { r.field("priority", &VirtualCamera::priority); }

void NoiseStage::reflect(Reflector<NoiseStage>& r) {
    r.field("amplitudeGain", &NoiseStage::amplitudeGain).field("frequencyGain", &NoiseStage::frequencyGain);
    r.field("positionAmplitude", &NoiseStage::positionAmplitude).field("positionFrequency", &NoiseStage::positionFrequency);
    r.field("rotationAmplitude", &NoiseStage::rotationAmplitude).field("rotationFrequency", &NoiseStage::rotationFrequency);
}

}  // namespace engine
