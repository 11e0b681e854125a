#pragma once
// A marker component a level object may carry; it has no fields and does nothing.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

class LevelScript : public engine::Component {
    INDIGO_COMPONENT(LevelScript)
public:
    static void reflect(engine::Reflector<LevelScript>& r);
};
