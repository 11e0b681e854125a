/*
 * A scene component that shares ownership of four tuning assets and is reached through the
 * singleton's Instance. Each pointer is null until it is assigned, so code that reads a setting
 * depends on both the instance and that pointer being present.
 */
#pragma once
// Gives components the tuning assets: GameConfigBehaviour::Instance->runnerTouchCfg and so on.
#include <memory>

#include "engine/core/type_decl.h"
#include "framework/config/game_config.h"
#include "framework/config/prefab_holder.h"
#include "framework/config/runner_touch_config.h"
#include "framework/config/swipe_config.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class GameConfigBehaviour : public NonPersistentSingleton<GameConfigBehaviour> {
    INDIGO_COMPONENT(GameConfigBehaviour)
public:
    std::shared_ptr<GameConfig> cfg;
    std::shared_ptr<RunnerTouchConfig> runnerTouchCfg;
    std::shared_ptr<SwipeConfig> swipeConfig;
    std::shared_ptr<PrefabHolder> prefabs;

    static void reflect(engine::Reflector<GameConfigBehaviour>& r);
};

}  // namespace Reusable
