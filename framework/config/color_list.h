/*
 * An ordered, growable list of colours kept as an asset and filled through its reflected field.
 */
#pragma once
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/color.h"

namespace Reusable {

class ColorList : public engine::Asset {
    INDIGO_ASSET(ColorList)
public:
    std::vector<engine::Color> items;

    static void reflect(engine::Reflector<ColorList>& r);
};

}  // namespace Reusable
