#pragma once
// Forwards the level's life to the analytics service (engine::analytics()): level
// started when the level is created, completed and failed, each with the player's level number.
// Subscribes at creation and never unsubscribes: the handlers end with the scene's GameFlowActions.
// It must be created before the level managers, or it misses their onLevelCreated.
#include <array>
#include <string>
#include <vector>

#include "engine/core/type_decl.h"
#include "framework/enumeration/level_type.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class AnalyticsManager : public NonPersistentSingleton<AnalyticsManager> {
    INDIGO_COMPONENT(AnalyticsManager)
public:
    enum class ProgressType { Start = 0, Complete = 1, Fail = 2 };

    // Names of the progress types, by their value; nothing reads them.
    std::vector<std::string> progressTypeStrings{"Start", "Complete", "Fail"};

    void onCreate() override;
    void onStart() override;

    // Level completed with the number of the level just completed, whether the save system's own
    // completion handler ran before this one or not.
    void LevelCompleted(LevelType levelType);
    void LevelFailed();
    // Level started, sent when the level is created (not at the first touch).
    void LevelCreated();
    // The first touch sends nothing.
    void LevelStarted();
    void ProgressionEvents(ProgressType progressType);

    static void reflect(engine::Reflector<AnalyticsManager>& r);

private:
    bool warnedNoService_ = false;
};

}  // namespace Reusable
