#pragma once
// Key names of the settings store.
#include <string>

#include "framework/enumeration/level_type.h"

namespace Reusable {

class PlayerPrefConstants {
public:
    PlayerPrefConstants() = delete;

    static constexpr const char* CURRENT_LEVEL_KEY = "CURRENT_LEVEL";
    // Prefix of the per-type level counters: "GAME_TYPE_" followed by the type's integer value.
    static constexpr const char* GAME_TYPE_KEY = "GAME_TYPE_";
    // Reserved for the framework; nothing reads or writes it yet.
    static constexpr const char* GAME_ACTIVE_STATUS_KEY = "GAME_ACTIVE_STATUS_";

    // "GAME_TYPE_0" for LevelType_1, and so on.
    static std::string gameTypeKey(LevelType t) { return GAME_TYPE_KEY + std::to_string(toInt(t)); }
};

}  // namespace Reusable
