#pragma once
// Two test-only events, raised by the editor switches of TestControlBehaviour. No component of the
// game subscribes to them; a test harness may.
#include "engine/core/type_decl.h"
#include "framework/actions/callback_list.h"
#include "framework/enumeration/level_type.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class TestActions : public NonPersistentSingleton<TestActions> {
    INDIGO_COMPONENT(TestActions)
public:
    CallbackList<TestActions, LevelType> onLevelCompleted;
    CallbackList<TestActions> onLevelFailed;

    void RaiseLevelCompleted(LevelType t) { onLevelCompleted.raise(t); }
    void RaiseLevelFailed() { onLevelFailed.raise(); }

    static void reflect(engine::Reflector<TestActions>&);
};

}  // namespace Reusable
