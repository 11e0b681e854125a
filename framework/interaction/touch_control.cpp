#include "framework/interaction/touch_control.h"

#include "framework/actions/game_flow_actions.h"
#include "framework/interaction/pointer_viewport.h"

namespace Reusable {

void TouchControl::onStart() {
    if (!cam) cam = engine::Camera::main();
    startSequence(EnableInteractionAsync());
    Setup();
}

engine::Sequence TouchControl::EnableInteractionAsync() {
    co_await engine::wait(initialDelayToPreventInput_);
    interactionEnabled = true;
}

void TouchControl::EnableInteraction() {
    startSequence(EnableInteractionAsync());
}

void TouchControl::TouchDown() {
    if (!interactionEnabled) return;
    isTouched = true;
    if (touchCount == 0) {
        touchCount = 1;
        if (GameFlowActions* flow = GameFlowActions::instanceFor(kTypeName)) flow->LevelStarted();
    }
}

void TouchControl::TouchUp() {
    if (interactionEnabled) isTouched = false;
}

std::optional<float> TouchControl::pointerViewportOffset() {
    return Reusable::pointerViewportOffset(cam, warnedNoCamera_, typeInfo().name);
}

}  // namespace Reusable
