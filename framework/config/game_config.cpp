/*
 * Publishes five float tuning values to reflection, each under its member name. The string keys
 * are the outside names of the values, so renaming one breaks data that uses the old key.
 */
#include "framework/config/game_config.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(GameConfig)

void GameConfig::reflect(engine::Reflector<GameConfig>& r) {
    r.field("playerMovementSpeed", &GameConfig::playerMovementSpeed);
    r.field("indicatorMoveLeftSpeed", &GameConfig::indicatorMoveLeftSpeed);
    r.field("indicatorPushPerTap", &GameConfig::indicatorPushPerTap);
    r.field("indicatorPushMoveDuration", &GameConfig::indicatorPushMoveDuration);
    r.field("redOnStayFailTime", &GameConfig::redOnStayFailTime);
}

}  // namespace Reusable
