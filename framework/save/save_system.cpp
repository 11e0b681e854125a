#include "framework/save/save_system.h"

#include "engine/core/reflection.h"

#include <limits>
#include <string>

#include "engine/runtime/game.h"
#include "engine/core/log.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/constants/player_pref_constants.h"

namespace Reusable {
namespace {


// Counters start at 1 and only grow; a stored value below 1 (an edited or foreign settings file)
// would make the level choice index before the first level, so it is read as 1.
int32_t readCounter(const std::string& key) {
    int32_t v = engine::settings().getInt(key, 1);
    if (v < 1) {
        engine::Log::warning("SaveSystem: stored " + key + " is " + std::to_string(v) + ", below 1; using 1");
        return 1;
    }
    return v;
}

// Adds one without overflowing (a counter at the largest 32-bit value stays there).
int32_t advanced(int32_t v, const char* what) {
    if (v == std::numeric_limits<int32_t>::max()) {
        engine::Log::warning(std::string("SaveSystem: ") + what +
                             " is at its largest value and is not advanced");
        return v;
    }
    return v + 1;
}

}  // namespace

void SaveSystem::onCreate() {
    NonPersistentSingleton::onCreate();
    currentLevelsForEachGameType = {};
    for (LevelType t : kAllLevelTypes)
        currentLevelsForEachGameType.push_back(readCounter(PlayerPrefConstants::gameTypeKey(t)));
    currentLevel = readCounter(PlayerPrefConstants::CURRENT_LEVEL_KEY);
}

void SaveSystem::onEnable() {
    // Without a GameFlowActions made before it, completion would never be saved: warn like every subscriber.
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCompleted, &SaveSystem::OnLevelCompleted);
}

int32_t SaveSystem::counterOf(LevelType t) const {
    auto i = static_cast<size_t>(toInt(t));
    if (i < currentLevelsForEachGameType.size()) return currentLevelsForEachGameType[i];
    // The list is rebuilt with every type at creation; only an edit made later can shorten it.
    engine::Log::warning("SaveSystem: currentLevelsForEachGameType has no entry for level type " +
                         std::to_string(i) + "; using 1");
    return 1;
}

void SaveSystem::OnLevelCompleted(LevelType levelType) {
    // Only a counter that moved counts as increased: readers take one off to find the level played.
    const int32_t before = currentLevel;
    currentLevel = advanced(currentLevel, "currentLevel");
    if (currentLevel != before) levelCountIncreased = true;
    // The in-memory counter keeps its value: a second completion in this scene writes the same value.
    engine::SettingsStore& store = engine::settings();
    store.setInt(PlayerPrefConstants::gameTypeKey(levelType),
                 advanced(counterOf(levelType), "the level counter"));
    store.setInt(PlayerPrefConstants::CURRENT_LEVEL_KEY, currentLevel);
    store.save();
}

void SaveSystem::onQuit() {
    if (!resetSaveFile) return;
    engine::SettingsStore& store = engine::settings();
    for (LevelType t : kAllLevelTypes) store.deleteKey(PlayerPrefConstants::gameTypeKey(t));
    store.deleteKey(PlayerPrefConstants::CURRENT_LEVEL_KEY);
    engine::Log::info("Reset save file successful!");
}

INDIGO_DEFINE_COMPONENT(SaveSystem)

void SaveSystem::reflect(engine::Reflector<SaveSystem>& r) {
    r.field("resetSaveFile", &SaveSystem::resetSaveFile);
    r.field("currentLevelsForEachGameType", &SaveSystem::currentLevelsForEachGameType);
    r.field("currentLevel", &SaveSystem::currentLevel);
    r.field("levelCountIncreased", &SaveSystem::levelCountIncreased);
}

}  // namespace Reusable
