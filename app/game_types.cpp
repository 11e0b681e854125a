#include "app/game_types.h"

#include "engine/engine_types.h"
#include "engine/physics/physics_module.h"
#include "engine/ui/ui_input_module.h"
#include "engine/vcam/vcam_module.h"
#include "framework/framework_types.h"
#include "engine/core/reflection.h"

namespace app {

void registerGameTypes() {
    engine::registerEngineTypes();
    Reusable::registerFrameworkTypes();
}

void installGameModules(engine::Application& app) {
    // First: pointer bindings run in step 1, right after input was sampled.
    app.addModule(std::make_unique<engine::UiInputModule>(app));
    app.addModule(std::make_unique<engine::PhysicsModule>());
    // Before rendering: the cameras must be in place when the frame is drawn.
    app.addModule(std::make_unique<engine::CameraBrainModule>(app));
}

void reportExtras(engine::Application&, engine::Json&) {}

}  // namespace app
