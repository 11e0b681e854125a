#pragma once
// The level types. The integer value is part of the stored data: it forms the settings-store keys
// "GAME_TYPE_0".."GAME_TYPE_2", so values are never renumbered.
#include <array>
#include <cstdint>

#include "engine/core/type_decl.h"

namespace Reusable {

enum class LevelType : int32_t { LevelType_1 = 0, LevelType_2 = 1, LevelType_3 = 2 };

// Every value in ascending order (the order the save system walks them in).
inline constexpr std::array<LevelType, 3> kAllLevelTypes{LevelType::LevelType_1, LevelType::LevelType_2,
                                                         LevelType::LevelType_3};

constexpr int32_t toInt(LevelType t) {
    return static_cast<int32_t>(t);
}

}  // namespace Reusable

// Scene files name the values ("LevelType_2") or give their index.
template <>
struct engine::EnumNames<Reusable::LevelType> {
    static constexpr std::array<const char*, 3> names{"LevelType_1", "LevelType_2", "LevelType_3"};
};
