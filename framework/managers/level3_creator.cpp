#include "framework/managers/level3_creator.h"

#include "framework/managers/level_creator_log.h"

namespace Reusable {

void Level3Creator::CreateLevel() {
    logCreateLevelPlaceholder();
}

}  // namespace Reusable
