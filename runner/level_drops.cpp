/*
 * Follows the tagged object to its GameManager and on to the player root, then sets one flag
 * there.
 */
#include "runner/level_drops.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/runtime/game.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

INDIGO_DEFINE_COMPONENT(LevelDrops)

void LevelDrops::onEnable() {
    engine::SceneObject* tagged = engine::findWithTag("GameManager");
    GameManager* game = tagged ? tagged->getComponent<GameManager>() : nullptr;
    PlayerScript* player = game ? game->playerScript() : nullptr;
    // One test covers a missing tag, component or player root, since each lookup above passes null
    // along.
    if (!player) {
        engine::Log::warning("LevelDrops on " + sceneObject().name() + ": no run controller with a player root; its drops stay off");
        return;
    }
    player->isCPI = true;
}

void LevelDrops::reflect(engine::Reflector<LevelDrops>&) {}
