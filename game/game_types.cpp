/*
 * One call runs six registration functions in a fixed order, engine first and presentation last; a
 * new folder's function needs its own line here.
 */
#include "game/game_types.h"

#include "engine/engine_types.h"
#include "finale/finale_types.h"
#include "framework/framework_types.h"
#include "pants/pants_types.h"
#include "presentation/presentation_types.h"
#include "runner/runner_types.h"

namespace game {

void registerGameTypes() {
    engine::registerEngineTypes();
    Reusable::registerFrameworkTypes();
    registerRunnerTypes();
    registerPantsTypes();
    registerFinaleTypes();
    registerPresentationTypes();
}

}  // namespace game
