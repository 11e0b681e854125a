#include "framework/managers/level_creator.h"

#include "framework/managers/level_creator_log.h"

namespace Reusable {

void LevelCreator::CreateLevel() {
    logCreateLevelPlaceholder();
}

}  // namespace Reusable
