#pragma once
// Tracks a horizontal drag across several touches as an offset of the pointer from the screen centre,
// in viewport units (-0.5 at the left edge, 0 at the centre, +0.5 at the right edge).
//
// Bind TouchDown and TouchUp to the pointer-down and pointer-up of the level's touch area. Touches are
// accepted 0.25 s after the first frame (the timed sequence "EnableInteractionAsync"); a touch-down
// before that marks the finger as down but neither starts the level nor takes a starting offset. The
// first accepted touch-down announces the level start (GameFlowActions::LevelStarted), once.
//
// While a finger is down and touches are accepted, every frame
//   difference = lastOffset - startingOffset + (pointer offset now),
// where startingOffset is the pointer offset at the last accepted touch-down and lastOffset the
// difference kept at the last accepted release: a new drag continues from where the last one ended.
//
// Before the first frame the main camera is taken when `cam` is unset, and EnableInteraction is
// attached to onLevelCreated (a level created later in the scene re-enables touches 0.25 s after).
// Without any camera a warning is logged once and the offsets keep their values.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/render/camera.h"
#include "engine/timing/sequence.h"

namespace Reusable {

class TouchControlRunnerDrag : public engine::Component {
    INDIGO_COMPONENT(TouchControlRunnerDrag)
public:
    static constexpr float kInitialDelay = 0.25f;

    engine::Ref<engine::Camera> cam;
    bool isTouched = false;
    bool interactionEnabled = false;
    int32_t touchCount = 0;
    float startingOffset = 0;  // pointer offset at the last accepted touch-down
    float lastOffset = 0;      // drag offset kept at the last accepted touch-up
    float difference = 0;      // the current drag offset

    void onStart() override;
    void onUpdate() override;

    void TouchDown();
    void TouchUp();
    // Handler of onLevelCreated: starts the enable sequence.
    void EnableInteraction();
    void DisableInteraction() { interactionEnabled = false; }

    engine::Sequence EnableInteractionAsync();

    float initialDelayToPreventInput() const { return initialDelayToPreventInput_; }

    static void reflect(engine::Reflector<TouchControlRunnerDrag>& r);

private:
    void SetOffset(float offset);

    float initialDelayToPreventInput_ = kInitialDelay;
    bool warnedNoCamera_ = false;
};

}  // namespace Reusable
