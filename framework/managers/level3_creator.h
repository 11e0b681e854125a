#pragma once
// Builds the chosen level of its level manager. The level's objects already stand in the scene and
// the run controller activates the chosen one, so creating logs the placeholder line and does nothing.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "framework/interfaces/i_level_creator.h"

namespace Reusable {

class Level3Creator : public engine::Component, public ILevelCreator {
    INDIGO_COMPONENT(Level3Creator)
public:
    void CreateLevel() override;

    static void reflect(engine::Reflector<Level3Creator>& r);
};

}  // namespace Reusable
