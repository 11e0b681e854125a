#pragma once
#include <cstdint>

namespace Reusable {

// The save system's currentLevel, for components that vary the look of a level with its number. With
// no SaveSystem in the scene: 1, and a warning naming `reader`.
int32_t currentLevelFor(const char* reader);

// The remainder of `value` by `count` (> 0), never negative.
inline int32_t wrapIndex(int32_t value, int32_t count) {
    int32_t r = value % count;
    return r < 0 ? r + count : r;
}

}  // namespace Reusable
