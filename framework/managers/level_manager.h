#pragma once
// The level manager of LevelType_1 content, read by the run controller: at creation it chooses
// currentLevelType1Content from the save system's counter (counter 1 is allLevels[0]), has its
// creator build the level and raises onLevelCreated; then it listens to onLevelStarted.
#include "framework/managers/level_creator.h"
#include "framework/managers/level_manager_base.h"

namespace Reusable {

class LevelManager : public LevelManagerBase<LevelManager, LevelCreator> {
    INDIGO_COMPONENT(LevelManager)
public:
    static constexpr int32_t kFirstCounter = 1;

    // Status for any component to read (set by GameFlowActions and onLevelStarted).
    bool levelCompleted = false;
    bool gameOver = false;
    bool levelStarted = false;

    void onCreate() override;
    // The set-up run at creation; a derived manager may replace it.
    virtual void Initialize();
    // Handler of onLevelStarted.
    void OnLevelStarted() { levelStarted = true; }

    static void reflect(engine::Reflector<LevelManager>& r);
};

}  // namespace Reusable
