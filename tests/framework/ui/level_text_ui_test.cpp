// The level texts: the played level and the next one, written once at creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/save/save_system.h"
#include "framework/ui/level_text_ui.h"
#include "framework/ui/ui_scene_fixture.h"

namespace {

using namespace Reusable;

// Loads a scene with several text labels and compares what the level text component wrote into
// them with the saved level and the one after it. scene() builds one component in an active canvas
// and another in an inactive one, which is created only when a test activates it. The saved level
// comes from the settings, so a test writes those before it loads the scene. label() fills the
// labels with "unset", so a label that was not written can be told from one that was.
std::string label(const std::string& id, const std::string& text = "unset") {
    return R"({"id": ")" + id + R"(", "name": ")" + id +
           R"(", "components": [{"type": "UiRect"}, {"type": "Text", "text": ")" + text + R"("}]})";
}

// Two labels receive the current prefixed text; a null entry and an empty array are skipped.
std::string scene(bool withSave, const std::string& prefixField) {
    // The save object is placed ahead of the canvas because the texts read the level while being
    // created. The prefix field goes in before the other fields and has to end in a comma and a
    // space.
    return std::string(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},)") +
           (withSave ? R"({"name": "Save", "components": [{"type": "SaveSystem"}]},)" : "") +
           R"({"name": "Hud", "components": [{"type": "Canvas"},
            {"type": "LevelTextUI", )" +
           prefixField + R"("currentLevelTexts": ["#Cur", null, "#Cur2"], "nextLevelTexts": ["#Next"],
             "currentLevelNumberOnlyTexts": ["#CurNum"], "nextLevelNumberOnlyTexts": ["#NextNum"]}],
         "children": [)" +
           label("Cur") + "," + label("Cur2") + "," + label("Next") + "," + label("CurNum") + "," +
           label("NextNum") + R"(]},
        {"name": "Win", "active": false, "components": [{"type": "Canvas"},
            {"type": "LevelTextUI", "currentLevelTexts": ["#WinCur"], "nextLevelTexts": ["#WinNext"],
             "currentLevelNumberOnlyTexts": [], "nextLevelNumberOnlyTexts": []}],
         "children": [)" +
           label("WinCur") + "," + label("WinNext") + R"(]}
    ]})";
}

class LevelTextUITest : public uiscene::UiSceneFixture {
protected:
    // The path leads from the root object to the label, as in "Hud/Cur".
    std::string text(const std::string& path) { return component<engine::Text>(path).text(); }
};

TEST_F(LevelTextUITest, LabelsShowTheLevelAndTheNextOne) {
    const std::string nullLabel = "LevelTextUI: currentLevelTexts[1] is not assigned; that label is skipped";
    const std::string noSave =
        "LevelTextUI: no SaveSystem in the scene (it must be created before LevelTextUI); showing level 1";
    struct Case {
        const char* settings;  // null: no settings file
        bool withSave;
        const char* prefixField;
        const char *cur, *next, *curNum, *nextNum;
        std::vector<std::string> warnings;  // besides the one for the null label
    };
    // In the second case the settings hold 7 but nothing reads them without a save system, so
    // level 1 is shown. In the last, the level is the largest 32-bit integer, and the next one
    // must appear as 2147483648 rather than wrap round to a negative number.
    const Case cases[] = {
        {R"({"CURRENT_LEVEL": 7})", true, "", "Level 7", "Level 8", "7", "8", {}},
        {R"({"CURRENT_LEVEL": 7})", false, "", "Level 1", "Level 2", "1", "2", {noSave}},
        {R"({"CURRENT_LEVEL": 12})", true, R"("textPrefix": "Lv.", )", "Lv.12", "Lv.13", "12", "13", {}},
        {R"({"CURRENT_LEVEL": 2147483647})",
         true,
         "",
         "Level 2147483647",
         "Level 2147483648",
         "2147483647",
         "2147483648",
         {"LevelTextUI: level 2147483647 is the largest level number; the next level is shown as "
          "2147483648"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings ? c.settings : "no settings") +
                     (c.withSave ? "" : ", no save system"));
        TearDown();
        SetUp();
        // Has to follow SetUp(), which prepares the new application's directories, and come before
        // the load, after which the texts are not rewritten.
        if (c.settings) writeSettings(c.settings);
        loadUiScene(scene(c.withSave, c.prefixField));
        EXPECT_EQ(text("Hud/Cur"), c.cur);
        EXPECT_EQ(text("Hud/Cur2"), c.cur) << "the null entry before it was skipped";
        EXPECT_EQ(text("Hud/Next"), c.next);
        EXPECT_EQ(text("Hud/CurNum"), c.curNum);
        EXPECT_EQ(text("Hud/NextNum"), c.nextNum);
        std::vector<std::string> expected = c.warnings;
        // The label warning goes last because the level is worked out, with its own warnings,
        // before the labels are written.
        expected.insert(expected.end(), nullLabel);
        std::vector<std::string> logged;
        // Collects the component's own warnings, recognised by their first word, in the order they
        // were logged. Comparing whole lists also catches an extra, repeated or misplaced warning,
        // which a count of one text would miss.
        for (auto& e : engine::Log::entries())
            if (e.level == engine::LogLevel::Warning && e.text.rfind("LevelTextUI", 0) == 0)
                logged.push_back(e.text);
        EXPECT_EQ(logged, expected);
    }
}

TEST_F(LevelTextUITest, TextsAreWrittenOnceFromTheLevelAsItStandsAtCreation) {
    writeSettings(R"({"CURRENT_LEVEL": 7})");
    loadUiScene(scene(true, ""));
    frames(1);
    GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_1);
    // The win layer is first created now, after the save system advanced the level to 8.
    EXPECT_EQ(SaveSystem::Instance->currentLevel, 8);
    // Activation creates the component at once, so its labels can be checked without a frame in
    // between.
    object("Win").setActive(true);
    EXPECT_EQ(text("Win/WinCur"), "Level 8");
    EXPECT_EQ(text("Win/WinNext"), "Level 9");
    frames(1);
    // The same level change reached the second canvas but not this one, since its texts were made
    // at level 7.
    EXPECT_EQ(text("Hud/Cur"), "Level 7") << "made before completion and not rewritten later";
}

}  // namespace
