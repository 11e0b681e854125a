/*
 * Subscribes at each enabling, so an object that was switched off by one failure listens again
 * once it is reactivated.
 */
#include "framework/misc/disable_on_fail.h"

#include "engine/core/reflection.h"

#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"

namespace Reusable {

void DisableOnFail::onEnable() {
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelFailed, &DisableOnFail::DisableSelf);
}

void DisableOnFail::DisableSelf() {
    // Acts on the whole scene object, not on this component alone.
    sceneObject().setActive(false);
}

INDIGO_DEFINE_COMPONENT(DisableOnFail)

void DisableOnFail::reflect(engine::Reflector<DisableOnFail>& r) {
    r.operation("DisableSelf", &DisableOnFail::DisableSelf);
}

}  // namespace Reusable
