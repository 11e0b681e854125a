/*
 * An ordered list of strings kept as an asset; LevelLoader reads scene names from one.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace Reusable {

class StringList : public engine::Asset {
    INDIGO_ASSET(StringList)
public:
    std::vector<std::string> items;

    static void reflect(engine::Reflector<StringList>& r);
};

}  // namespace Reusable
