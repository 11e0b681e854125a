#pragma once
// The level-content choice shared by the three level managers.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/config/level/level_type1.h"

namespace Reusable {

using LevelContent = std::shared_ptr<LevelType1>;

struct LevelChoice {
    bool testMode = false;
    const LevelContent* levelType1ToTest = nullptr;
    const std::vector<LevelContent>* allLevels = nullptr;
    const std::vector<LevelContent>* repeatLevels = nullptr;
};

// Content for level counter `counter`: i = counter - firstCounter; allLevels[i] while i is inside it,
// then repeatLevels[i mod R] (the remainder of i itself, not of i minus the length of allLevels).
// `firstCounter` is 1 for LevelManager and 0 for Level2Manager and Level3Manager, whose counter 1
// already gives allLevels[1].
//
// Data the editor should never give is answered with a warning naming `manager`, never a crash:
//   - testMode without levelType1ToTest: no content;
//   - i below 0 (a counter below its first value): the first entry;
//   - repeatLevels empty once allLevels is exhausted: the last entry of allLevels (the player replays
//     the final level), or no content when allLevels is empty too.
// Which entry level counter index i (counter - firstCounter, 0 or more) plays: of allLevels, of
// repeatLevels, or none (both empty). The rule of chooseLevelContent, without its warnings (--check
// walks every level with it).
struct ContentPick {
    enum class From { All, Repeat, None } from = From::None;
    size_t index = 0;
};
ContentPick pickLevelContent(int64_t i, size_t allCount, size_t repeatCount);

LevelContent chooseLevelContent(std::string_view manager, int32_t counter, int32_t firstCounter,
                                const LevelChoice& choice);

}  // namespace Reusable
