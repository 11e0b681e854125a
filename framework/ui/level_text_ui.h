#pragma once
// Writes the number of the level being played, and the next one, into text labels, once, at creation:
//   currentLevelTexts          textPrefix + level      ("Level 7")
//   nextLevelTexts             textPrefix + level + 1  ("Level 8")
//   currentLevelNumberOnlyTexts  level                 ("7")
//   nextLevelNumberOnlyTexts     level + 1             ("8")
// The level is the save system's currentLevel as it stands at creation; the texts are not rewritten
// later in the scene. So labels made before completion keep the level played, and a label first made
// after completion advanced the counter (a win layer first activated then) shows the advanced level.
// Where no number can be read, a warning says what is shown instead:
//   - no live save system (it must be created before this component): level 1;
//   - the largest 32-bit level: the next number is shown one past it, not wrapped.
//
// All four texts are built in one reusable builder, cleared between texts; an unassigned label is
// skipped with a warning.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/ui/text.h"

namespace Reusable {

class LevelTextUI : public engine::Component {
    INDIGO_COMPONENT(LevelTextUI)
public:
    std::string textPrefix = "Level ";
    std::vector<engine::Ref<engine::Text>> currentLevelNumberOnlyTexts;
    std::vector<engine::Ref<engine::Text>> nextLevelNumberOnlyTexts;
    std::vector<engine::Ref<engine::Text>> currentLevelTexts;
    std::vector<engine::Ref<engine::Text>> nextLevelTexts;
    int32_t currentLevel = 0;  // the level number read at creation

    void onCreate() override;

    static void reflect(engine::Reflector<LevelTextUI>& r);

private:
    void appendNumber(int64_t n);
    void setOn(const std::vector<engine::Ref<engine::Text>>& labels, const char* field) const;

    std::string stringBuilder;  // reused for every text
};

}  // namespace Reusable
