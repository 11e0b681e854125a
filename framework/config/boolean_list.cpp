/*
 * Registers the asset type and exposes its list to reflection as `items`.
 */
#include "framework/config/boolean_list.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(BooleanList)

void BooleanList::reflect(engine::Reflector<BooleanList>& r) { r.field("items", &BooleanList::items); }

}  // namespace Reusable
