#pragma once
// The level manager of a further level type, paired with Level3Creator. Same choice as
// LevelManager but without the subtraction: counter c picks allLevels[c], so counter 1 gives
// allLevels[1] and allLevels[0] is reached only by counter 0. It keeps no status flags.
#include "framework/managers/level3_creator.h"
#include "framework/managers/level_manager_base.h"

namespace Reusable {

class Level3Manager : public LevelManagerBase<Level3Manager, Level3Creator> {
    INDIGO_COMPONENT(Level3Manager)
public:
    static constexpr int32_t kFirstCounter = 0;

    void onCreate() override {
        NonPersistentSingleton::onCreate();
        Initialize();
    }
    void Initialize() { setUpLevel(); }

    static void reflect(engine::Reflector<Level3Manager>& r);
};

}  // namespace Reusable
