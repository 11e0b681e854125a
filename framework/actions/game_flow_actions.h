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
    using Event = CallbackList<GameFlowActions>;
    Event onLevelStarted;                                    // the player's first accepted touch of the level
    Event onLevelCreated;                                    // the level content has been chosen and built
    CallbackList<GameFlowActions, LevelType> onLevelCompleted;  // the level was won
    Event onLevelFailed;                                     // the level was lost

    // Subscribes `owner`'s method to one of the events of the scene's instance, in one line:
    //   GameFlowActions::subscribe(*this, &GameFlowActions::onLevelStarted, &DisableOnLevelStart::DisableSelf);
    // With no instance it warns (naming the owner's type) and returns false.
    template <class C, class... A>
    static bool subscribe(C& owner, CallbackList<GameFlowActions, A...> GameFlowActions::*event,
                          void (C::*method)(A...), Span span = Span::WhileEnabled) {
        GameFlowActions* flow = instanceFor(C::kTypeName);
        if (!flow) return false;
        (flow->*event).subscribe(owner, method, span);
        return true;
    }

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
