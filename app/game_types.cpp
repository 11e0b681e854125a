#include "app/game_types.h"

#include "engine/engine_types.h"
#include "engine/physics/physics_module.h"

namespace app {

void registerGameTypes() { engine::registerEngineTypes(); }

void installGameModules(engine::Application& app) { app.addModule(std::make_unique<engine::PhysicsModule>()); }

void reportExtras(engine::Application&, engine::Json&) {}

}  // namespace app
