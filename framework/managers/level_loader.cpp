/*
 * Picks a scene from two parallel lists by the saved level number and asks the SceneManager to
 * load it. Both onCreate and LoadSaveFile go through sceneForSavedLevel, which checks the assets
 * before it calls sceneIndexForLevel and returns nothing when no scene can be chosen. Unassigned
 * lists or a status list without a true entry only log a warning, while lists of different length
 * or an inactive choice fail the active scene.
 */
#include "framework/managers/level_loader.h"

#include "engine/core/reflection.h"

#include <algorithm>
#include <string>

#include "engine/runtime/game.h"
#include "engine/core/log.h"
#include "framework/save/save_system.h"

namespace Reusable {

void LevelLoader::onCreate() {
    NonPersistentSingleton::onCreate();
    if (preventLoadOnAwake) return;
    // The saved level is read during creation, so the SaveSystem must already exist by then;
    // otherwise level 1 is used.
    std::optional<std::string> scene = sceneForSavedLevel();
    if (!scene) return;
    if (*scene == engine::SceneManager::activeSceneName()) {
        engine::Log::warning("LevelLoader: the saved level's scene \"" + *scene +
                             "\" is this scene; it is not loaded again (a level scene sets preventLoadOnAwake)");
        return;
    }
    engine::SceneManager::loadScene(*scene);
}

int32_t LevelLoader::GetActiveSceneCount() const {
    if (!sceneActiveStatus) return 0;
    const auto& items = sceneActiveStatus->items;
    return static_cast<int32_t>(std::count(items.begin(), items.end(), true));
}

// With three entries, all true, levels 1, 2, 3 and 4 give r = 1, 2, 0 and 1, and the same numbers
// as indexes: level 1 takes the second entry and level 3 the first.
std::optional<size_t> LevelLoader::sceneIndexForLevel(int32_t level, const std::vector<bool>& statuses) {
    const auto k = static_cast<int64_t>(std::count(statuses.begin(), statuses.end(), true));
    if (k == 0) return std::nullopt;
    // The remainder truncates toward zero like every integer division of the game: a stray level below
    // 1 gives r <= 0, and there are no entries before the first.
    const int64_t r = static_cast<int64_t>(level) % k;
    if (r <= 0) return 0;
    // r is below k, and k is at most the number of statuses, so begin() + r stays inside the list.
    return static_cast<size_t>(std::count(statuses.begin(), statuses.begin() + r, true));
}

std::optional<std::string> LevelLoader::sceneForSavedLevel() const {
    int32_t level = 1;
    if (SaveSystem* save = SaveSystem::Instance.get())
        level = save->currentLevel;
    else
        engine::Log::warning("LevelLoader: no SaveSystem in the scene; loading the scene of level 1");
    if (!sceneNames || !sceneActiveStatus) {
        engine::Log::warning(
            "LevelLoader: sceneNames or sceneActiveStatus is not assigned; no scene is loaded");
        return std::nullopt;
    }
    // With at least one true status sceneIndexForLevel returns a value, which is what makes its
    // dereference below valid.
    if (GetActiveSceneCount() == 0) {
        engine::Log::warning("LevelLoader: no entry of sceneActiveStatus is true; no scene is loaded");
        return std::nullopt;
    }
    const auto& names = sceneNames->items;
    const auto& statuses = sceneActiveStatus->items;
    // Lists that disagree, or a level that lands on no scene or an inactive one, would play another
    // level than the designer meant (or none): the game cannot go on.
    const std::string lists = "\"" + sceneNames->assetName() + "\" and \"" + sceneActiveStatus->assetName() + "\"";
    // Compared before any entry is read, so the later bound on names also holds for statuses.
    if (names.size() != statuses.size()) {
        engine::SceneManager::failActiveScene("LevelLoader: " + lists + " disagree: " + std::to_string(names.size()) +
                                              " scene names, " + std::to_string(statuses.size()) +
                                              " statuses; level " + std::to_string(level) + " cannot be chosen");
        return std::nullopt;
    }
    const size_t index = *sceneIndexForLevel(level, statuses);
    if (index >= names.size() || !statuses[index]) {
        engine::SceneManager::failActiveScene(
            "LevelLoader: level " + std::to_string(level) + " loads entry " + std::to_string(index) + " of " + lists + ", " +
            (index >= names.size() ? "which have " + std::to_string(names.size()) + " entries"
                                   : "\"" + names[index] + "\", which is marked inactive") +
            "; no scene is loaded");
        return std::nullopt;
    }
    return names[index];
}

// Unlike onCreate, this loads the scene even when it is already the active one, and it ignores
// preventLoadOnAwake.
void LevelLoader::LoadSaveFile() {
    if (std::optional<std::string> scene = sceneForSavedLevel()) engine::SceneManager::loadScene(*scene);
}

void LevelLoader::onEdit() {
    if (!printSceneStatus || !sceneActiveStatus) return;
    // Cleared before the remaining checks, so one tick of the switch gives one report, even if
    // that is only a warning. Without sceneActiveStatus the method has already returned and the
    // switch stays set.
    printSceneStatus = false;
    if (!sceneNames) {
        engine::Log::warning("Please create and assign a String List Asset to Scene Names variable!");
        return;
    }
    const auto& names = sceneNames->items;
    const auto& statuses = sceneActiveStatus->items;
    if (names.empty()) engine::Log::warning("Scene name list is empty! Open asset and write scene names!");
    for (size_t i = 0; i < names.size(); ++i) {
        // A name without a matching status is listed as inactive: unequal lengths are tolerated in
        // this report, but not when a scene is chosen.
        const bool active = i < statuses.size() && statuses[i];
        engine::Log::info(names[i] + (active ? ": Active" : ": Inactive"));
    }
}

INDIGO_DEFINE_COMPONENT(LevelLoader)

void LevelLoader::reflect(engine::Reflector<LevelLoader>& r) {
    r.field("preventLoadOnAwake", &LevelLoader::preventLoadOnAwake);
    r.field("sceneNames", &LevelLoader::sceneNames);
    r.field("sceneActiveStatus", &LevelLoader::sceneActiveStatus);
    r.field("printSceneStatus", &LevelLoader::printSceneStatus);
    r.operation("LoadSaveFile", &LevelLoader::LoadSaveFile);
}

}  // namespace Reusable
