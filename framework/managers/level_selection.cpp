/*
 * Decides which level content a level manager plays. The counter becomes a zero-based index,
 * pickLevelContent turns that index into a list and a position, and chooseLevelContent fetches the
 * entry and logs a warning for each fallback. The picking step works on sizes alone, so it can be
 * called without any content.
 */
#include "framework/managers/level_selection.h"

#include <string>

#include "engine/core/log.h"

namespace Reusable {

LevelContent chooseLevelContent(std::string_view manager, int32_t counter, int32_t firstCounter,
                                const LevelChoice& choice) {
    const std::string who(manager);
    if (choice.testMode) {
        if (!choice.levelType1ToTest || !*choice.levelType1ToTest)
            engine::Log::warning(who +
                                 ": testMode is set but levelType1ToTest is not assigned; no level content");
        // Test mode returns before the counter is looked at, so the lists and the saved progress
        // play no part.
        return choice.levelType1ToTest ? *choice.levelType1ToTest : nullptr;
    }
    static const std::vector<LevelContent> none;
    const auto& all = choice.allLevels ? *choice.allLevels : none;
    const auto& repeat = choice.repeatLevels ? *choice.repeatLevels : none;

    // Widened first, because the smallest 32-bit counter minus 1 would overflow.
    int64_t i = static_cast<int64_t>(counter) - firstCounter;
    if (i < 0) {
        engine::Log::warning(who + ": level counter " + std::to_string(counter) + " is below " +
                             std::to_string(firstCounter) + "; using the first level");
        i = 0;
    }
    const ContentPick pick = pickLevelContent(i, all.size(), repeat.size());
    if (pick.from == ContentPick::From::None) {
        engine::Log::warning(who + ": allLevels and repeatLevels are empty; no level content");
        return nullptr;
    }
    // An index past the end still picked from allLevels only when repeatLevels is empty.
    if (pick.from == ContentPick::From::All && i >= static_cast<int64_t>(all.size()))
        engine::Log::warning(
            who +
            ": repeatLevels is empty after the end of allLevels; replaying the last entry of allLevels");
    return pick.from == ContentPick::From::All ? all[pick.index] : repeat[pick.index];
}

ContentPick pickLevelContent(int64_t i, size_t allCount, size_t repeatCount) {
    if (i < 0) i = 0;
    if (i < static_cast<int64_t>(allCount)) return {ContentPick::From::All, static_cast<size_t>(i)};
    if (repeatCount == 0) {
        if (allCount == 0) return {};
        return {ContentPick::From::All, allCount - 1};
    }
    // With 5 entries in allLevels and 3 in repeatLevels, index 5 gives 5 % 3 = 2, so repeating
    // begins at repeatLevels[2].
    return {ContentPick::From::Repeat, static_cast<size_t>(i % static_cast<int64_t>(repeatCount))};
}

}  // namespace Reusable
