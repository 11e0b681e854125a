/*
 * Supplies the level number to components that need it, falling back to level 1 when no save
 * system is live.
 */
#include "framework/utils/current_level.h"

#include <string>

#include "engine/core/log.h"
#include "framework/save/save_system.h"

namespace Reusable {

int32_t currentLevelFor(const char* reader) {
    if (SaveSystem* save = SaveSystem::Instance.get()) return save->currentLevel;
    engine::Log::warning(std::string(reader) + ": no SaveSystem in the scene; using level 1");
    return 1;
}

}  // namespace Reusable
