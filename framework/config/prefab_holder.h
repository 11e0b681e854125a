#pragma once
// Templates the framework may copy ("template:name" in the asset file).
#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Reusable {

class PrefabHolder : public engine::Asset {
    INDIGO_ASSET(PrefabHolder)
public:
    engine::Ref<engine::SceneObject> winParticle;

    static void reflect(engine::Reflector<PrefabHolder>& r);
};

}  // namespace Reusable
