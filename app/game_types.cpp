#include "app/game_types.h"

#include "engine/engine_types.h"

namespace app {

void registerGameTypes() { engine::registerEngineTypes(); }

void installGameModules(engine::Application&) {}

void reportExtras(engine::Application&, engine::Json&) {}

}  // namespace app
