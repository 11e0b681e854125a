/*
 * Reads the level number once and writes four texts made from it, two with the prefix and two
 * bare. Each text follows the same cycle: clear the shared builder, append the parts, then let
 * setOn give the result to one list of labels. The clear has to come first, or the previous text
 * would stay in front of the new one.
 */
#include "framework/ui/level_text_ui.h"

#include "engine/core/reflection.h"

#include <charconv>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "framework/save/save_system.h"

namespace Reusable {

// std::to_chars writes no terminating zero, so the append takes the range from digits to end
// instead of a C string.
void LevelTextUI::appendNumber(int64_t n) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;  // 24 characters hold every 64-bit integer
    stringBuilder.append(digits, end);
}

// Gives the builder's present content to every assigned label. A gap does not stop the labels
// after it, and field only names the list in the warning, as in nextLevelTexts[1].
void LevelTextUI::setOn(const std::vector<engine::Ref<engine::Text>>& labels, const char* field) const {
    for (size_t i = 0; i < labels.size(); ++i) {
        if (engine::Text* text = labels[i].get()) {
            text->setText(stringBuilder);
            continue;
        }
        engine::Log::warning(std::string("LevelTextUI: ") + field + "[" + std::to_string(i) +
                             "] is not assigned; that label is skipped");
    }
}

void LevelTextUI::onCreate() {
    if (SaveSystem* save = SaveSystem::Instance.get()) {
        // The number as it stands: a label first made after completion (on a win layer, say) shows the
        // advanced level and the one after it.
        currentLevel = save->currentLevel;
    } else {
        currentLevel = 1;
        engine::Log::warning(
            "LevelTextUI: no SaveSystem in the scene (it must be created before LevelTextUI); showing level "
            "1");
    }
    // The next number is taken in 64 bits: level + 1 must not overflow at the largest level.
    const int64_t next = static_cast<int64_t>(currentLevel) + 1;
    // At level 2147483647 next is 2147483648, which is past the 32-bit maximum; the warning is
    // logged and that wider value is still the one shown.
    if (next > std::numeric_limits<int32_t>::max())
        engine::Log::warning("LevelTextUI: level " + std::to_string(currentLevel) +
                             " is the largest level number; the next level is shown as " +
                             std::to_string(next));

    stringBuilder.clear();
    stringBuilder.append(textPrefix);
    appendNumber(currentLevel);
    setOn(currentLevelTexts, "currentLevelTexts");

    stringBuilder.clear();
    stringBuilder.append(textPrefix);
    appendNumber(next);
    setOn(nextLevelTexts, "nextLevelTexts");

    stringBuilder.clear();
    appendNumber(currentLevel);
    setOn(currentLevelNumberOnlyTexts, "currentLevelNumberOnlyTexts");

    stringBuilder.clear();
    appendNumber(next);
    setOn(nextLevelNumberOnlyTexts, "nextLevelNumberOnlyTexts");
}

INDIGO_DEFINE_COMPONENT(LevelTextUI)

void LevelTextUI::reflect(engine::Reflector<LevelTextUI>& r) {
    r.field("textPrefix", &LevelTextUI::textPrefix);
    r.field("currentLevelNumberOnlyTexts", &LevelTextUI::currentLevelNumberOnlyTexts);
    r.field("nextLevelNumberOnlyTexts", &LevelTextUI::nextLevelNumberOnlyTexts);
    r.field("currentLevelTexts", &LevelTextUI::currentLevelTexts);
    r.field("nextLevelTexts", &LevelTextUI::nextLevelTexts);
    r.field("currentLevel", &LevelTextUI::currentLevel);
}

}  // namespace Reusable
