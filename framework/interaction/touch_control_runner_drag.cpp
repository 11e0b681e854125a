/*
 * Turns pointer positions into one running drag offset that carries over from touch to touch.
 * TouchDown stores where the drag began, onUpdate recomputes the difference each frame, and
 * TouchUp keeps that difference as the base of the next drag. The timed sequence opens the gate
 * that all three test.
 */
#include "framework/interaction/touch_control_runner_drag.h"

#include "engine/core/reflection.h"

#include "framework/actions/game_flow_actions.h"
#include "framework/interaction/pointer_viewport.h"

namespace Reusable {

void TouchControlRunnerDrag::onStart() {
    if (!cam) cam = engine::Ref<engine::Camera>(engine::Camera::main());
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCreated, &TouchControlRunnerDrag::EnableInteraction,
                               Span::ForLife);
    startSequence(EnableInteractionAsync());
}

engine::Sequence TouchControlRunnerDrag::EnableInteractionAsync() {
    co_await engine::wait(initialDelayToPreventInput_);
    interactionEnabled = true;
}

// Touches already accepted stay accepted during the new wait, since the flag is not cleared first.
// touchCount is not reset either, so a later level does not bring another LevelStarted from here.
void TouchControlRunnerDrag::EnableInteraction() {
    startSequence(EnableInteractionAsync());
}

void TouchControlRunnerDrag::TouchDown() {
    // Set before the gate, unlike in TouchControl, so the flag follows the finger even while
    // touches are refused.
    isTouched = true;
    if (!interactionEnabled) return;
    if (touchCount == 0) {
        // Raised before the call so that a nested touch-down cannot announce the level start
        // again.
        touchCount = 1;
        if (GameFlowActions* flow = GameFlowActions::instanceFor(kTypeName)) flow->LevelStarted();
    }
    if (auto offset = pointerViewportOffset(cam, warnedNoCamera_, kTypeName)) startingOffset = *offset;
}

void TouchControlRunnerDrag::TouchUp() {
    isTouched = false;
    // Keeps the value of the latest onUpdate; the pointer is not measured again at release.
    if (interactionEnabled) lastOffset = difference;
}

void TouchControlRunnerDrag::onUpdate() {
    if (!interactionEnabled || !isTouched) return;
    if (auto offset = pointerViewportOffset(cam, warnedNoCamera_, kTypeName)) SetOffset(*offset);
}

void TouchControlRunnerDrag::SetOffset(float offset) {
    // Press at 0.1 and drag to 0.3: 0 - 0.1 + 0.3 = 0.2, kept on release. Press next at -0.2: 0.2
    // + 0.2 - 0.2 = 0.2, so the value does not jump when a new drag begins.
    difference = lastOffset - startingOffset + offset;
}

INDIGO_DEFINE_COMPONENT(TouchControlRunnerDrag)

void TouchControlRunnerDrag::reflect(engine::Reflector<TouchControlRunnerDrag>& r) {
    r.field("cam", &TouchControlRunnerDrag::cam);
    r.state("isTouched", &TouchControlRunnerDrag::isTouched);
    r.state("interactionEnabled", &TouchControlRunnerDrag::interactionEnabled);
    r.state("touchCount", &TouchControlRunnerDrag::touchCount);
    r.state("startingOffset", &TouchControlRunnerDrag::startingOffset);
    r.state("lastOffset", &TouchControlRunnerDrag::lastOffset);
    r.state("difference", &TouchControlRunnerDrag::difference);
    r.operation("TouchDown", &TouchControlRunnerDrag::TouchDown);
    r.operation("TouchUp", &TouchControlRunnerDrag::TouchUp);
    r.operation("EnableInteraction", &TouchControlRunnerDrag::EnableInteraction);
    r.operation("DisableInteraction", &TouchControlRunnerDrag::DisableInteraction);
    r.sequence("EnableInteractionAsync", &TouchControlRunnerDrag::EnableInteractionAsync);
}

}  // namespace Reusable
