/*
 * A data asset holding an ordered list of booleans, with no logic.
 */
#pragma once
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/type_decl.h"

namespace Reusable {

class BooleanList : public engine::Asset {
    INDIGO_ASSET(BooleanList)
public:
    // std::vector<bool> packs its elements, so a bool& can't bind to one.
    std::vector<bool> items;

    static void reflect(engine::Reflector<BooleanList>& r);
};

}  // namespace Reusable
