/*
 * Adds the runner's component types to the engine's shared type registry in one call; a new runner
 * component needs its own line here, with its header included above.
 */
#include "runner/runner_types.h"

#include "engine/core/reflection.h"
#include "runner/camera_follow.h"
#include "runner/camera_shake.h"
#include "runner/game_manager.h"
#include "runner/level_drops.h"
#include "runner/level_script.h"
#include "runner/money_follow_text.h"
#include "runner/player_script.h"
#include "runner/run_progress.h"

void registerRunnerTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<GameManager>();
    r.add<LevelScript>();
    r.add<LevelDrops>();
    r.add<PlayerScript>();
    r.add<MoneyFollowText>();
    r.add<CameraFollow>();
    r.add<CameraShake>();
    r.add<RunProgress>();
}
