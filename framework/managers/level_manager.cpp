/*
 * Completes the set-up, including the onLevelCreated raise, before subscribing to onLevelStarted,
 * so a start raised during that set-up does not reach this manager.
 */
#include "framework/managers/level_manager.h"

#include "engine/core/reflection.h"

namespace Reusable {

void LevelManager::onCreate() {
    NonPersistentSingleton::onCreate();
    Initialize();
    // The default Initialize has already warned about an absent GameFlowActions, so the
    // subscription is skipped quietly.
    if (GameFlowActions::Instance)
        GameFlowActions::Instance->onLevelStarted.subscribe(*this, &LevelManager::OnLevelStarted, Span::ForLife);
}

void LevelManager::Initialize() {
    setUpLevel();
}

INDIGO_DEFINE_COMPONENT(LevelManager)

void LevelManager::reflect(engine::Reflector<LevelManager>& r) {
    reflectCommon(r);
    r.state("levelCompleted", &LevelManager::levelCompleted);
    r.state("gameOver", &LevelManager::gameOver);
    r.state("levelStarted", &LevelManager::levelStarted);
    r.operation("SetupLevelIndex", &LevelManager::SetupLevelIndex);
}

}  // namespace Reusable
