#include "presentation/presentation_types.h"

#include "engine/core/reflection.h"
#include "presentation/panel_behaviour.h"
#include "presentation/screenshot_taker.h"

void registerPresentationTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<PanelBehaviour>();
    r.add<ScreenshotTaker>();
}
