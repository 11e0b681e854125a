/*
 * Ties the colour vector to the key "items", the asset's one reflected field.
 */
#include "framework/config/color_list.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(ColorList)

void ColorList::reflect(engine::Reflector<ColorList>& r) { r.field("items", &ColorList::items); }

}  // namespace Reusable
