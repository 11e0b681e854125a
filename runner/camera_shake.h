#pragma once
// Shakes the virtual camera on this object through its noise stage: Shake(amplitude, frequency, time)
// sets the stage's two gains and, after `stopTime` seconds, the delayed call "StopNoise" sets both to
// 0. A later Shake schedules its own StopNoise and cancels none, so a shake lasts until the first
// scheduled StopNoise runs. Give the camera's NoiseStage gains of 0 in the scene so that it rests
// still until shaken.
//
// vcam and noise are found before the first frame (or at the first Shake, if that comes earlier).
// Without a virtual camera or a noise stage Shake does nothing, with a warning.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace engine {
class NoiseStage;
class VirtualCamera;
}  // namespace engine

class CameraShake : public engine::Component {
    INDIGO_COMPONENT(CameraShake)
public:
    // Own state, found before the first frame.
    engine::Ref<engine::VirtualCamera> vcam;
    engine::Ref<engine::NoiseStage> noise;

    void onStart() override;

    void Shake(float amplitudeGain, float frequencyGain, float stopTime);

    static void reflect(engine::Reflector<CameraShake>& r);

private:
    void StopNoise();
    void findNoise();
    bool found_ = false;
};
