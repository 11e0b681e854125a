/*
 * Turns a level counter into content by trying the sources in a fixed order: the test level,
 * allLevels, then repeatLevels, with a warning for each fallback caused by bad data.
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
        return choice.levelType1ToTest ? *choice.levelType1ToTest : nullptr;
    }
    // A null list pointer is treated as an empty list; static storage keeps the two references
    // below valid.
    static const std::vector<LevelContent> none;
    const auto& all = choice.allLevels ? *choice.allLevels : none;
    const auto& repeat = choice.repeatLevels ? *choice.repeatLevels : none;

    // Widened first, because the smallest 32-bit counter minus 1 would overflow in 32 bits.
    int64_t i = static_cast<int64_t>(counter) - firstCounter;
    if (i < 0) {
        engine::Log::warning(who + ": level counter " + std::to_string(counter) + " is below " +
                             std::to_string(firstCounter) + "; using the first level");
        i = 0;
    }
    if (i < static_cast<int64_t>(all.size())) return all[static_cast<size_t>(i)];
    if (repeat.empty()) {
        if (all.empty()) {
            engine::Log::warning(who + ": allLevels and repeatLevels are empty; no level content");
            return nullptr;
        }
        engine::Log::warning(
            who +
            ": repeatLevels is empty after the end of allLevels; replaying the last entry of allLevels");
        return all.back();
    }
    // With five entries in allLevels, three in repeatLevels and firstCounter 1, counter 6 gives i
    // = 5 and picks repeat[2], not repeat[0].
    return repeat[static_cast<size_t>(i % static_cast<int64_t>(repeat.size()))];
}

}  // namespace Reusable
