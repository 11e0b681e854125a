#pragma once
// Level content made in the editor: `index` is the position of this level's object in the run
// controller's list of level objects.
#include <cstdint>

#include "engine/core/asset.h"

namespace Reusable {

class LevelType1 : public engine::Asset {
    INDIGO_ASSET(LevelType1)
public:
    int32_t index = 0;

    static void reflect(engine::Reflector<LevelType1>& r);
};

}  // namespace Reusable
