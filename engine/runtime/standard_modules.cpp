/*
 * Adds the standard modules to an application and hands back references to three of them, which
 * stay owned by the application.
 */
#include "engine/runtime/standard_modules.h"

#include <memory>

#include "engine/physics/physics_module.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound.h"
#include "engine/runtime/application.h"
#include "engine/ui/ui_input_module.h"
#include "engine/vcam/vcam_module.h"

namespace engine {

StandardModules installStandardModules(Application& app, std::optional<std::filesystem::path> analyticsFile) {
    Haptics& haptics = app.addModule(std::make_unique<Haptics>());
    // Ten pulses a second at most, six of them light ones: the rest is room for the cues.
    haptics.setBudget(10, 6);
    Sound& sound = app.addModule(std::make_unique<Sound>());
    sound.setRepeatBudget(10);
    // Each branch registers the service under its own type, which is why analytics() looks for
    // both; the cast gives the two branches one common type.
    AnalyticsService& analytics =
        analyticsFile ? static_cast<AnalyticsService&>(app.addModule(std::make_unique<FileAnalyticsService>(*analyticsFile)))
                      : app.addModule(std::make_unique<AnalyticsService>());
    // Within each frame step modules run in the order they were added, so moving these lines
    // changes the frame.
    app.addModule(std::make_unique<UiInputModule>());
    app.addModule(std::make_unique<PhysicsModule>());
    app.addModule(std::make_unique<CameraBrainModule>());
    return {haptics, sound, analytics};
}

}  // namespace engine
