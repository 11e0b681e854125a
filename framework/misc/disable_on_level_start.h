#pragma once
// Deactivates its own scene object when the level starts (the first accepted touch). It is subscribed while
// enabled: from creation until its object is deactivated (which the handler itself does); an object
// activated again reacts to the next raise.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace Reusable {

class DisableOnLevelStart : public engine::Component {
    INDIGO_COMPONENT(DisableOnLevelStart)
public:
    void onEnable() override;
    void DisableSelf();

    static void reflect(engine::Reflector<DisableOnLevelStart>& r);
};

}  // namespace Reusable
