#pragma once
// Deactivates its own scene object when the level is failed. It is subscribed while enabled: from creation
// until its object is deactivated (which the handler itself does); an object activated again reacts to the
// next raise.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace Reusable {

class DisableOnFail : public engine::Component {
    INDIGO_COMPONENT(DisableOnFail)
public:
    void onEnable() override;
    void DisableSelf();

    static void reflect(engine::Reflector<DisableOnFail>& r);
};

}  // namespace Reusable
