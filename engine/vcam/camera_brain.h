#pragma once
// Sits on the main camera and moves it to the pose of the live virtual camera every frame, in the
// render step (CameraBrainModule), after every update, sequence and tween has moved the virtual
// cameras and before anything is drawn.
//
// Contract:
// - The first live camera is taken at once (a cut).
// - When the live camera changes, the brain blends for `blendTime` seconds (ease in and out) from the
//   outgoing camera's current pose (or, if it is gone or a blend was under way, from the pose the
//   camera had) to the incoming one, and ends exactly at the incoming camera's pose. The frame of
//   the change already counts its frame time. A blendTime of 0 cuts.
// - Without any live virtual camera the camera stays where it is.
#include <vector>

#include "engine/core/component.h"
#include "engine/vcam/virtual_camera.h"

namespace engine {

class CameraBrain final : public Component {
    INDIGO_COMPONENT(CameraBrain)
public:
    float blendTime = 0.5f;

    static void reflect(Reflector<CameraBrain>& r);

    // The virtual camera followed now (the destination of a blend), or nullptr.
    VirtualCamera* liveCamera() const { return live_.get(); }
    bool blending() const { return blending_; }

    // One render step: `live` is the live virtual camera of the world (nullptr for none).
    void step(VirtualCamera* live, float dt);

    // The live virtual camera among the world's cameras, or nullptr.
    static VirtualCamera* pickLive(const std::vector<VirtualCamera*>& cameras);

private:
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    Vector3 fromPosition_;
    Quaternion fromRotation_;
    bool hadLive_ = false;
    bool blending_ = false;
    float elapsed_ = 0;
};

}  // namespace engine
