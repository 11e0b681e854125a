#pragma once
// Deactivates its own scene object when the level is completed. It is subscribed while enabled: from
// creation until its object is deactivated (which the handler itself does); an object activated again
// reacts to the next raise.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "framework/enumeration/level_type.h"

namespace Reusable {

class DisableOnLevelComplete : public engine::Component {
    INDIGO_COMPONENT(DisableOnLevelComplete)
public:
    void onEnable() override;
    void DisableSelf(LevelType);

    static void reflect(engine::Reflector<DisableOnLevelComplete>&);
};

}  // namespace Reusable
