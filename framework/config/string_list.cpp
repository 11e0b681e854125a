/*
 * Ties the string vector to the key "items", the asset's one reflected field.
 */
#include "framework/config/string_list.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(StringList)

void StringList::reflect(engine::Reflector<StringList>& r) { r.field("items", &StringList::items); }

}  // namespace Reusable
