/*
 * Holds no state and builds nothing: a call only logs one fixed placeholder line.
 */
#include "framework/managers/level_creator_log.h"

#include "engine/core/log.h"

namespace Reusable {

void logCreateLevelPlaceholder() {
    engine::Log::placeholderWarning("Your create level logic here:Spawning prefabsPre-calculating variables etc.");
}

}  // namespace Reusable
