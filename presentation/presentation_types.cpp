/*
 * Adds the panel, screenshot and sound switch components to the engine's shared registry; each
 * type needs its own add call.
 */
#include "presentation/presentation_types.h"

#include "engine/core/reflection.h"
#include "presentation/panel_behaviour.h"
#include "presentation/screenshot_taker.h"
#include "presentation/sound_toggle.h"

void registerPresentationTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<PanelBehaviour>();
    r.add<ScreenshotTaker>();
    r.add<SoundToggle>();
}
