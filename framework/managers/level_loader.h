#pragma once
// Turns the saved level number into the scene to load. The scenes of sceneNames follow in rotation by
// level number, skipping the count of inactive entries (see sceneIndexForLevel). A start scene that
// only dispatches leaves preventLoadOnAwake clear and loads at creation; a level scene sets it, or
// it would load again at once. A loader that would load its own scene at creation skips that load
// with a warning (it would otherwise reload the scene every frame for ever).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/type_decl.h"
#include "framework/config/boolean_list.h"
#include "framework/config/string_list.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class LevelLoader : public NonPersistentSingleton<LevelLoader> {
    INDIGO_COMPONENT(LevelLoader)
public:
    bool preventLoadOnAwake = false;
    std::shared_ptr<StringList> sceneNames;          // scene names in rotation order
    std::shared_ptr<BooleanList> sceneActiveStatus;  // per name: whether it counts as active
    bool printSceneStatus = false;                   // editor switch: list every scene's status once

    void onCreate() override;
    void onEdit() override;

    // Loads (at the end of the frame) the scene for SaveSystem::Instance->currentLevel. Missing or
    // unusable lists, and an index outside sceneNames, are warnings and load nothing.
    void LoadSaveFile();

    // The index into sceneNames for `level`: with K the number of true statuses and r = level mod K,
    // the number of true statuses among the first r entries (r truncated toward zero, so a level below
    // 1 gives 0). Empty when no status is true.
    static std::optional<size_t> sceneIndexForLevel(int32_t level, const std::vector<bool>& statuses);

    static void reflect(engine::Reflector<LevelLoader>& r);

private:
    int32_t GetActiveSceneCount() const;
    // The name of the scene for the saved level, or nothing (with a warning) when it cannot be chosen.
    std::optional<std::string> sceneForSavedLevel() const;
};

}  // namespace Reusable
