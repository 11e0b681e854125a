#pragma once
// A list of objects; in an asset file the entries are templates ("template:name").
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Reusable {

class GameObjectList : public engine::Asset {
    INDIGO_ASSET(GameObjectList)
public:
    std::vector<engine::Ref<engine::SceneObject>> items;

    static void reflect(engine::Reflector<GameObjectList>& r);
};

}  // namespace Reusable
