#pragma once
// The four level-flow events of a scene. Each scene has its own GameFlowActions (a non-persistent
// singleton) and so its own empty lists; subscriptions never carry over a scene load. The scene file
// must create it before every component that subscribes (they read Instance at creation, when enabled
// or before their first frame).
#include <string_view>

#include "engine/core/type_decl.h"
#include "framework/actions/callback_list.h"
#include "framework/enumeration/level_type.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class GameFlowActions : public NonPersistentSingleton<GameFlowActions> {
    INDIGO_COMPONENT(GameFlowActions)
public:
    CallbackList<> onLevelStarted;             // the player's first accepted touch of the level
    CallbackList<> onLevelCreated;             // the level content has been chosen and built
    CallbackList<LevelType> onLevelCompleted;  // the level was won
    CallbackList<> onLevelFailed;              // the level was lost

    void LevelStarted();
    void LevelCreated();
    // Marks LevelManager::Instance (levelCompleted / gameOver), then raises. Nothing guards against a
    // second raise: every handler runs again.
    void LevelCompleted(LevelType levelType);
    void LevelFailed();

    // Instance, or nullptr with a warning naming `subscriber` (which then goes without the events).
    static GameFlowActions* instanceFor(std::string_view subscriber);

    // The callback lists are not data of the scene file; the raises without arguments can be bound by name.
    static void reflect(engine::Reflector<GameFlowActions>& r);
};

}  // namespace Reusable
