#pragma once
// What LevelManager, Level2Manager and Level3Manager share: the seven editor fields, the content
// choice and the set-up run at creation (choose the content, create the level, raise onLevelCreated).
//
// T is the manager class itself; it provides kFirstCounter, the counter value that picks allLevels[0]
// (1 for LevelManager, 0 for the other two).
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_decl.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/config/level/level_type1.h"
#include "framework/enumeration/level_type.h"
#include "framework/interfaces/i_level_manager.h"
#include "framework/managers/level_selection.h"
#include "framework/save/save_system.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

template <class T, class Creator>
class LevelManagerBase : public NonPersistentSingleton<T>, public ILevelManager {
public:
    bool testMode = false;                         // always play levelType1ToTest
    LevelContent levelType1ToTest;                 // content of test mode
    engine::Ref<Creator> levelCreator;             // called after the content is chosen
    LevelType levelType = LevelType::LevelType_1;  // whose counter this manager reads
    std::vector<LevelContent> allLevels;           // levels in play order
    std::vector<LevelContent> repeatLevels;        // cycled through once allLevels is exhausted
    LevelContent currentLevelType1Content;         // the chosen content

    // Chooses currentLevelType1Content from the save system's counter of levelType. Without a save
    // system in the scene the counter is taken as 1 (with a warning).
    void SetupLevelIndex() override {
        int32_t counter = 1;
        if (SaveSystem* save = SaveSystem::Instance.get())
            counter = save->counterOf(levelType);
        else
            engine::Log::warning(std::string(T::kTypeName) +
                                 ": no SaveSystem in the scene; using level counter 1");
        currentLevelType1Content =
            chooseLevelContent(T::kTypeName, counter, T::kFirstCounter,
                               {testMode, &levelType1ToTest, &allLevels, &repeatLevels});
    }

protected:
    // Set-up at creation: the content, then the creator, then the handlers of onLevelCreated, called
    // directly on the list.
    void setUpLevel() {
        SetupLevelIndex();
        if (Creator* creator = levelCreator.get())
            creator->CreateLevel();
        else
            engine::Log::warning(std::string(T::kTypeName) +
                                 ": levelCreator is not assigned; no level is created");
        if (GameFlowActions* flow = GameFlowActions::Instance.get())
            flow->LevelCreated();
        else
            engine::Log::warning(
                std::string(T::kTypeName) +
                ": no GameFlowActions in the scene (it must be created before the level managers); "
                "onLevelCreated is not raised");
    }

    static void reflectCommon(engine::Reflector<T>& r) {
        r.field("testMode", &LevelManagerBase::testMode);
        r.field("levelType1ToTest", &LevelManagerBase::levelType1ToTest);
        r.field("levelCreator", &LevelManagerBase::levelCreator);
        r.field("levelType", &LevelManagerBase::levelType);
        r.field("allLevels", &LevelManagerBase::allLevels);
        r.field("repeatLevels", &LevelManagerBase::repeatLevels);
        r.field("currentLevelType1Content", &LevelManagerBase::currentLevelType1Content);
    }
};

}  // namespace Reusable
