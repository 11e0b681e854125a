/*
 * Hooks the level start at each enabling and answers it by switching the object off, which leaves
 * later starts unheard until something else activates it again.
 */
#include "framework/misc/disable_on_level_start.h"

#include "engine/core/reflection.h"

#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"

namespace Reusable {

void DisableOnLevelStart::onEnable() {
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelStarted, &DisableOnLevelStart::DisableSelf);
}

void DisableOnLevelStart::DisableSelf() {
    sceneObject().setActive(false);
}

INDIGO_DEFINE_COMPONENT(DisableOnLevelStart)

void DisableOnLevelStart::reflect(engine::Reflector<DisableOnLevelStart>& r) {
    // Also registered as an operation under this name, beside its use as the event handler.
    r.operation("DisableSelf", &DisableOnLevelStart::DisableSelf);
}

}  // namespace Reusable
