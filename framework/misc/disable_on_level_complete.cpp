/*
 * Ties the object's active state to level completion by subscribing at each enabling.
 */
#include "framework/misc/disable_on_level_complete.h"

#include "engine/core/reflection.h"

#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"

namespace Reusable {

void DisableOnLevelComplete::onEnable() {
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCompleted, &DisableOnLevelComplete::DisableSelf);
}

// The parameter is there to match the event's signature; its value is ignored, so completion of
// any level type deactivates the object.
void DisableOnLevelComplete::DisableSelf(LevelType) {
    sceneObject().setActive(false);
}

INDIGO_DEFINE_COMPONENT(DisableOnLevelComplete)

void DisableOnLevelComplete::reflect(engine::Reflector<DisableOnLevelComplete>&) {}

}  // namespace Reusable
