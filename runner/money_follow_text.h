#pragma once
// Keeps a pop label beside the collection label: while isFollow is set and followObject lives, this
// object's local x is followObject's local x every frame (its own local y and z kept). A destroyed
// followObject leaves the label where it is.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace engine {
class SceneObject;
}

class MoneyFollowText : public engine::Component {
    INDIGO_COMPONENT(MoneyFollowText)
public:
    bool isFollow = false;
    engine::Ref<engine::SceneObject> followObject;

    void onUpdate() override;

    static void reflect(engine::Reflector<MoneyFollowText>& r);
};
