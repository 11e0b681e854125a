#pragma once
// Virtual cameras: poses the real (main) camera can take. The CameraBrain on the main camera follows
// the live one: the enabled virtual camera of an active object with the highest priority; among
// equal priorities, the one enabled most recently.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class NoiseStage;

class VirtualCamera final : public Component {
    INDIGO_COMPONENT(VirtualCamera)
public:
    int32_t priority = 10;

    static void reflect(Reflector<VirtualCamera>& r);

    // The camera's noise stage: the first NoiseStage component of its object, or nullptr.
    NoiseStage* noise() const;
    // Where the camera looks from and along, noise included (a disabled noise stage adds nothing).
    Vector3 finalPosition() const;
    Quaternion finalRotation() const;

    // Bumped each time the camera is enabled; breaks priority ties.
    uint64_t activationStamp() const { return activation_; }
    void onEnable() override;

private:
    uint64_t activation_ = 0;
};

// Shake for a virtual camera, as Perlin noise on each axis, in the camera's own axes:
//   position offset = amplitudeGain * positionAmplitude * perlin(noise time * positionFrequency + axis seed)
// and likewise an Euler rotation offset in degrees. The noise time advances by frame time *
// frequencyGain in onUpdate, so raising the frequency speeds the shake up without a jump. Gains of 0
// give no offset at all.
class NoiseStage final : public Component {
    INDIGO_COMPONENT(NoiseStage)
public:
    float amplitudeGain = 1;
    float frequencyGain = 1;
    Vector3 positionAmplitude{0.3f, 0.3f, 0};
    Vector3 positionFrequency{1, 1, 1};
    Vector3 rotationAmplitude{0, 0, 0};  // degrees
    Vector3 rotationFrequency{1, 1, 1};

    static void reflect(Reflector<NoiseStage>& r);

    Vector3 positionOffset() const;
    Vector3 rotationOffset() const;
    double noiseTime() const { return time_; }

    void onUpdate() override;

private:
    double time_ = 0;
};

}  // namespace engine
