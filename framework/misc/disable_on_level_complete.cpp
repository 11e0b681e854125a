#include "framework/misc/disable_on_level_complete.h"

#include "engine/core/reflection.h"

#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"

namespace Reusable {

void DisableOnLevelComplete::onEnable() {
    if (GameFlowActions* flow = GameFlowActions::instanceFor(kTypeName))
        flow->onLevelCompleted.subscribe(*this, "DisableSelf", &DisableOnLevelComplete::DisableSelf);
}

void DisableOnLevelComplete::onDisable() {
    if (GameFlowActions* flow = GameFlowActions::Instance.get())
        flow->onLevelCompleted.unsubscribe(*this, "DisableSelf");
}

void DisableOnLevelComplete::DisableSelf(LevelType) {
    sceneObject().setActive(false);
}

INDIGO_DEFINE_COMPONENT(DisableOnLevelComplete)

void DisableOnLevelComplete::reflect(engine::Reflector<DisableOnLevelComplete>&) {}

}  // namespace Reusable
