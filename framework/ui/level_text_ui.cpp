#include "framework/ui/level_text_ui.h"

#include <charconv>

#include "engine/core/log.h"
#include "framework/save/save_system.h"

namespace Reusable {

void LevelTextUI::appendNumber(int64_t n) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;  // 24 characters hold every 64-bit integer
    stringBuilder.append(digits, end);
}

void LevelTextUI::setOn(const std::vector<engine::Ref<engine::Text>>& labels) const {
    for (const engine::Ref<engine::Text>& label : labels)
        if (engine::Text* text = label.get()) text->setText(stringBuilder);
}

void LevelTextUI::onCreate() {
    if (SaveSystem* save = SaveSystem::Instance.get()) {
        currentLevel = save->levelBeingPlayed();
    } else {
        currentLevel = 1;
        engine::Log::warning(
            "LevelTextUI: no SaveSystem in the scene (it must be created before LevelTextUI); showing level "
            "1");
    }
    // The next number is taken in 64 bits: level + 1 must not overflow at the largest level.
    const int64_t next = static_cast<int64_t>(currentLevel) + 1;

    stringBuilder.clear();
    stringBuilder.append(textPrefix);
    appendNumber(currentLevel);
    setOn(currentLevelTexts);

    stringBuilder.clear();
    stringBuilder.append(textPrefix);
    appendNumber(next);
    setOn(nextLevelTexts);

    stringBuilder.clear();
    appendNumber(currentLevel);
    setOn(currentLevelNumberOnlyTexts);

    stringBuilder.clear();
    appendNumber(next);
    setOn(nextLevelNumberOnlyTexts);
}

}  // namespace Reusable
