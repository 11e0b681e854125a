/*
 * Makes the one template reference available to reflection under the key "winParticle".
 */
#include "framework/config/prefab_holder.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(PrefabHolder)

void PrefabHolder::reflect(engine::Reflector<PrefabHolder>& r) {
    r.field("winParticle", &PrefabHolder::winParticle);
}

}  // namespace Reusable
