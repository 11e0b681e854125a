/*
 * Raises the level-flow events and, for a win or a loss, first records the outcome in the level
 * manager. Components reach the lists through the scene's instance, and a missing one is reported
 * by name.
 */
#include "framework/actions/game_flow_actions.h"

#include "engine/core/reflection.h"

#include <string>

#include "engine/core/log.h"
#include "framework/managers/level_manager.h"

namespace Reusable {

// Returns null after the warning, so callers must check the result.
GameFlowActions* GameFlowActions::instanceFor(std::string_view subscriber) {
    GameFlowActions* flow = Instance.get();
    if (!flow) {
        const std::string who(subscriber);
        engine::Log::warning(who + ": no GameFlowActions in the scene (it must be created before " + who +
                             "); the level-flow events do not reach it");
    }
    return flow;
}

void GameFlowActions::LevelStarted() {
    onLevelStarted.raise();
}

void GameFlowActions::LevelCreated() {
    onLevelCreated.raise();
}

void GameFlowActions::LevelCompleted(LevelType levelType) {
    // The flag is set before the raise, so handlers already see the level as completed. A missing
    // manager costs only the flag; the event still goes out.
    if (LevelManager* manager = LevelManager::Instance.get())
        manager->levelCompleted = true;
    else
        engine::Log::warning("GameFlowActions: no LevelManager in the scene; levelCompleted is not set");
    onLevelCompleted.raise(levelType);
}

void GameFlowActions::LevelFailed() {
    // Same order as for a win: gameOver is true before the first handler runs.
    if (LevelManager* manager = LevelManager::Instance.get())
        manager->gameOver = true;
    else
        engine::Log::warning("GameFlowActions: no LevelManager in the scene; gameOver is not set");
    onLevelFailed.raise();
}

INDIGO_DEFINE_COMPONENT(GameFlowActions)

void GameFlowActions::reflect(engine::Reflector<GameFlowActions>& r) {
    r.operation("LevelStarted", &GameFlowActions::LevelStarted);
    r.operation("LevelCreated", &GameFlowActions::LevelCreated);
    r.operation("LevelFailed", &GameFlowActions::LevelFailed);
}

}  // namespace Reusable
