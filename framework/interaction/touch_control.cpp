/*
 * Gates touches behind a timed sequence and turns the first accepted one into the level start.
 * onStart launches the sequence, which sets interactionEnabled after its wait; TouchDown and
 * TouchUp test that flag before they change anything.
 */
#include "framework/interaction/touch_control.h"

#include "engine/core/reflection.h"

#include "framework/actions/game_flow_actions.h"
#include "framework/interaction/pointer_viewport.h"

namespace Reusable {

void TouchControl::onStart() {
    if (!cam) cam = engine::Ref<engine::Camera>(engine::Camera::main());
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
    // The count is raised before the call, so a touch arriving from inside LevelStarted cannot
    // announce the start twice. It stays at 1 even when no GameFlowActions exists, so the
    // announcement is not retried.
    if (touchCount == 0) {
        touchCount = 1;
        if (GameFlowActions* flow = GameFlowActions::instanceFor(kTypeName)) flow->LevelStarted();
    }
}

void TouchControl::TouchUp() {
    // While touches are refused, isTouched keeps its last value.
    if (interactionEnabled) isTouched = false;
}

std::optional<float> TouchControl::pointerViewportOffset() {
    // The qualifier is required: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return Reusable::pointerViewportOffset(cam, warnedNoCamera_, typeInfo().name);
}

INDIGO_DEFINE_COMPONENT(TouchControl)

void TouchControl::reflect(engine::Reflector<TouchControl>& r) {
    r.field("cam", &TouchControl::cam);
    r.state("isTouched", &TouchControl::isTouched);
    r.state("interactionEnabled", &TouchControl::interactionEnabled);
    r.state("touchCount", &TouchControl::touchCount);
    r.operation("TouchDown", &TouchControl::TouchDown);
    r.operation("TouchUp", &TouchControl::TouchUp);
    r.sequence("EnableInteractionAsync", &TouchControl::EnableInteractionAsync);
}

}  // namespace Reusable
