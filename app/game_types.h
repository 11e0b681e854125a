#pragma once
#include "engine/runtime/application.h"
#include "engine/core/reflection.h"

namespace app {

// Registers the component and asset types of every top-level folder.
void registerGameTypes();
// Adds the modules the game runs with (physics, UI routing, cameras) to a new application.
void installGameModules(engine::Application& app);
// Adds game-specific entries to the run report.
void reportExtras(engine::Application& app, engine::Json& report);

}  // namespace app
