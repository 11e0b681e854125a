/*
 * Adds the six UI component types to the shared TypeRegistry, so that code looking types up by
 * name finds them once this has run.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/core/reflection.h"

namespace engine {

void registerUiTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<Canvas>();
    r.add<UiRect>();
    r.add<Image>();
    r.add<Text>();
    r.add<Button>();
    r.add<Slider>();
}

}  // namespace engine
