#pragma once
// The player's progress in the settings store. At creation it reads the overall level number and one
// level counter per level type; at a level's completion it advances both and saves the store.
//
// Readers that want the number of the level being played (also after completion advanced it) use
// levelBeingPlayed(): currentLevel - 1 once levelCountIncreased, else currentLevel.
//
// It listens to the scene's GameFlowActions, which must be created before it; without one it warns
// (a completion then would never be saved). A boot scene that only dispatches to the saved level has
// one too.
#include <cstdint>
#include <vector>

#include "engine/core/type_decl.h"
#include "framework/enumeration/level_type.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class SaveSystem : public NonPersistentSingleton<SaveSystem> {
    INDIGO_COMPONENT(SaveSystem)
public:
    bool resetSaveFile = false;                         // delete the progress keys at quit
    std::vector<int32_t> currentLevelsForEachGameType;  // one counter per LevelType, by its value
    int32_t currentLevel = 1;                           // overall level number, 1-based
    bool levelCountIncreased = false;                   // a completion advanced currentLevel in this scene

    void onCreate() override;
    void onEnable() override;
    void onQuit() override;

    // Handler of GameFlowActions::onLevelCompleted (attached while enabled).
    void OnLevelCompleted(LevelType levelType);

    // The number of the level being played in this scene.
    int32_t levelBeingPlayed() const { return levelCountIncreased ? currentLevel - 1 : currentLevel; }
    // The in-memory counter of `t`, or 1 (with a warning) when the list has no entry for it.
    int32_t counterOf(LevelType t) const;

    static void reflect(engine::Reflector<SaveSystem>& r);
};

}  // namespace Reusable
