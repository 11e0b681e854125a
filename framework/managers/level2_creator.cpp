#include "framework/managers/level2_creator.h"

#include "framework/managers/level_creator_log.h"

namespace Reusable {

void Level2Creator::CreateLevel() {
    logCreateLevelPlaceholder();
}

}  // namespace Reusable
