#include "framework/managers/level_manager.h"

namespace Reusable {

void LevelManager::onCreate() {
    NonPersistentSingleton::onCreate();
    Initialize();
    if (GameFlowActions* flow = GameFlowActions::Instance.get())
        flow->onLevelStarted.subscribe(*this, "OnLevelStarted", &LevelManager::OnLevelStarted);
}

void LevelManager::Initialize() {
    setUpLevel();
}

}  // namespace Reusable
