/*
 * Exposes the four asset pointers to reflection, which lets a scene file assign them; the keys
 * match the member names exactly.
 */
#include "framework/config/game_config_behaviour.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(GameConfigBehaviour)

void GameConfigBehaviour::reflect(engine::Reflector<GameConfigBehaviour>& r) {
    r.field("cfg", &GameConfigBehaviour::cfg);
    r.field("runnerTouchCfg", &GameConfigBehaviour::runnerTouchCfg);
    r.field("swipeConfig", &GameConfigBehaviour::swipeConfig);
    r.field("prefabs", &GameConfigBehaviour::prefabs);
}

}  // namespace Reusable
