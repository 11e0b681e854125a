/*
 * Ties the vector of object references to the key "items", its one reflected field.
 */
#include "framework/config/game_object_list.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(GameObjectList)

void GameObjectList::reflect(engine::Reflector<GameObjectList>& r) { r.field("items", &GameObjectList::items); }

}  // namespace Reusable
