/*
 * Adds the canvas, text, progress bar and touch types to the registry that registerFrameworkTypes
 * fills. That function calls this one as its last step, so start-up code needs just the one call.
 */
#include "framework/framework_ui_types.h"

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "framework/interaction/touch_control.h"
#include "framework/interaction/touch_control_runner_drag.h"
#include "framework/ui/level_canvas_manager.h"
#include "framework/ui/level_text_ui.h"
#include "framework/ui/progress_bar.h"

namespace Reusable {

void registerFrameworkUiTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<LevelCanvasManager>();
    r.add<LevelTextUI>();
    r.add<ProgressBar>();
    r.add<TouchControl>();
    r.add<TouchControlRunnerDrag>();
}

}  // namespace Reusable
