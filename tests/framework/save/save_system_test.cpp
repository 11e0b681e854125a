// The save system: counters read at creation, advanced and saved at completion, reset at quit.
#include <gtest/gtest.h>

#include <limits>

#include "framework/actions/game_flow_actions.h"
#include "framework/save/save_system.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;
using Json = engine::Json;

// Progress is followed through a whole life: settings are written, a scene is loaded, completions
// are raised, and then the counters in memory are compared with the stored JSON. Two kinds of
// counter are involved. currentLevel advances in memory and in the store, while the per-type list
// keeps the values read at creation and the store receives the value plus one. The flow object
// stands before the save system in this scene because the latter subscribes at its creation. Tests
// that loop over cases call TearDown and SetUp themselves, so that no case inherits another's
// settings.
constexpr const char* kLevelScene = R"({"objects": [
    {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
    {"name": "Save", "components": [{"type": "SaveSystem"}]}]})";

class SaveSystemTest : public testsupport::FlowFixture {
protected:
    // Looks Instance up on each call, so after a scene reload it yields the new object. A scene
    // must be loaded before the first use.
    SaveSystem& save() { return *SaveSystem::Instance; }
    GameFlowActions& flow() { return *GameFlowActions::Instance; }
};

// A missing key counts as 1 without a warning; a stored value below 1 is replaced by 1 with one.
// In the last case 0 and -3 give two warnings, the absent GAME_TYPE_1 gives none, and the 2 is
// kept.
TEST_F(SaveSystemTest, ReadsTheStoredCountersAndClampsThoseBelowOne) {
    struct Case {
        const char* stored;
        int32_t level;
        std::vector<int32_t> counters;
        int warnings;
    };
    const Case cases[] = {
        {"{}", 1, {1, 1, 1}, 0},
        {R"({"CURRENT_LEVEL": 7, "GAME_TYPE_1": 4, "GAME_TYPE_2": 9})", 7, {1, 4, 9}, 0},
        {R"({"CURRENT_LEVEL": 0, "GAME_TYPE_0": -3, "GAME_TYPE_2": 2})", 1, {1, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The framework has already run SetUp for the test, so each pass first undoes that one and
        // then builds its own. The final SetUp is matched by the framework's TearDown.
        TearDown();
        SetUp();
        // Must precede the load: the counters are read once, when the save system is created.
        writeSettings(c.stored);
        loadScene(kLevelScene);
        EXPECT_EQ(save().currentLevel, c.level);
        EXPECT_EQ(save().currentLevelsForEachGameType, c.counters);
        EXPECT_FALSE(save().levelCountIncreased);
        int clampWarnings = 0;
        for (auto& e : engine::Log::entries())
            if (e.level == engine::LogLevel::Warning && e.text.find("below 1; using 1") != std::string::npos)
                ++clampWarnings;
        EXPECT_EQ(clampWarnings, c.warnings);
    }
}

// Only the completed type's key is written, so the expected JSON has no entry for the other types.
TEST_F(SaveSystemTest, CompletionWritesTheAdvancedCountersAndSaves) {
    struct Case {
        std::vector<LevelType> completions;
        Json saved;
        int32_t level;
    };
    const Case cases[] = {
        {{LevelType::LevelType_1}, {{"CURRENT_LEVEL", 2}, {"GAME_TYPE_0", 2}}, 2},
        // The in-memory counter keeps its value, so a second completion writes the same counter again.
        {{LevelType::LevelType_1, LevelType::LevelType_1}, {{"CURRENT_LEVEL", 3}, {"GAME_TYPE_0", 2}}, 3},
        {{LevelType::LevelType_3}, {{"CURRENT_LEVEL", 2}, {"GAME_TYPE_2", 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.dump());
        TearDown();
        SetUp();
        loadScene(kLevelScene);
        for (LevelType t : c.completions) flow().LevelCompleted(t);
        EXPECT_EQ(app->settings().savedJson(), c.saved) << "saved at once, not only at quit";
        EXPECT_EQ(save().currentLevel, c.level);
        EXPECT_TRUE(save().levelCountIncreased);
        // The list stays at its starting values although 2 has been stored; the advanced value
        // shows up after the next scene load.
        EXPECT_EQ(save().currentLevelsForEachGameType, (std::vector<int32_t>{1, 1, 1}));
        // Once the counter has advanced, the level being played is one less than it: after one
        // completion currentLevel is 2 and the level played is 1.
        EXPECT_EQ(save().levelBeingPlayed(), c.level - 1);
    }
}

// The stored 3 becomes 4 and CURRENT_LEVEL 4 becomes 5. The reload creates a new save system that
// reads both, and its levelCountIncreased starts out false again.
TEST_F(SaveSystemTest, TheNextSceneReadsTheAdvancedValues) {
    writeSettings(R"({"CURRENT_LEVEL": 4, "GAME_TYPE_0": 3})");
    loadScene(kLevelScene);
    flow().LevelCompleted(LevelType::LevelType_1);
    engine::SceneManager::loadScene(0);
    // The new scene's objects are looked up after a frame has run, not directly after the load
    // request.
    frames(1);
    EXPECT_EQ(save().currentLevel, 5);
    EXPECT_EQ(save().currentLevelsForEachGameType, (std::vector<int32_t>{4, 1, 1}));
    EXPECT_FALSE(save().levelCountIncreased);
}

// Disabling detaches the handler, so the first completion changes neither memory nor store. After
// enabling, one completion advances by exactly one, from 1 to 2; a handler attached twice would
// give 3.
TEST_F(SaveSystemTest, ListensOnlyWhileEnabled) {
    loadScene(kLevelScene);
    save().setEnabled(false);
    flow().LevelCompleted(LevelType::LevelType_1);
    EXPECT_EQ(save().currentLevel, 1);
    EXPECT_FALSE(app->settings().hasKey("CURRENT_LEVEL"));
    save().setEnabled(true);
    flow().LevelCompleted(LevelType::LevelType_1);
    EXPECT_EQ(save().currentLevel, 2);
    EXPECT_EQ(flow().onLevelCompleted.count(), 1u) << "enabling again attached one handler, not two";
}

// The order of the two objects is reversed here. The save system looks for the flow object at its
// creation and does not try again when that object appears.
TEST_F(SaveSystemTest, WithoutGameFlowActionsMadeBeforeItItWarns) {
    loadScene(R"({"objects": [
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]}]})");
    EXPECT_EQ(warnings("SaveSystem: no GameFlowActions in the scene (it must be created before SaveSystem); the "
                       "level-flow events do not reach it"),
              1);
    flow().LevelCompleted(LevelType::LevelType_1);
    EXPECT_EQ(save().currentLevel, 1) << "as the warning says: this scene never saves its completion";
}

// The reset removes the level counters and leaves other keys alone, so totalCash survives. Without
// the flag the stored JSON is unchanged by the quit.
TEST_F(SaveSystemTest, ResetAtQuitDeletesTheProgressOnlyWhenAsked) {
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        TearDown();
        SetUp();
        writeSettings(R"({"CURRENT_LEVEL": 6, "GAME_TYPE_0": 5, "GAME_TYPE_1": 2, "totalCash": 40})");
        // The JSON is cut at the value of resetSaveFile so that the loop's flag can be inserted;
        // the last piece closes what the first one opened.
        loadScene(std::string(R"({"objects": [
            {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
            {"name": "Save", "components": [{"type": "SaveSystem", "resetSaveFile": )") +
                  (reset ? "true" : "false") + "}]}]}");
        frames(1);
        app->quit();
        EXPECT_EQ(infos("Reset save file successful!"), reset ? 1 : 0);
        Json expected =
            reset ? Json{{"totalCash", 40}}
                  : Json{{"CURRENT_LEVEL", 6}, {"GAME_TYPE_0", 5}, {"GAME_TYPE_1", 2}, {"totalCash", 40}};
        EXPECT_EQ(app->settings().savedJson(), expected) << "the engine saves the store at quit";

        // Lets go of the app that has quit, so the next load has to take its counters from what
        // that run left in the store. GAME_TYPE_2 has no key in either case and reads as 1.
        app.reset();
        loadScene(kLevelScene);
        EXPECT_EQ(save().currentLevel, reset ? 1 : 6);
        const std::vector<int32_t> counters =
            reset ? std::vector<int32_t>{1, 1, 1} : std::vector<int32_t>{5, 2, 1};
        EXPECT_EQ(save().currentLevelsForEachGameType, counters);
    }
}

// LevelType_2 has index 1, but the edited list holds index 0 alone. The missing entry counts as 1,
// so 2 is stored. The 5 is not written, because its type was not the one completed.
TEST_F(SaveSystemTest, ACounterListShortenedByAnEditReadsTheMissingTypesAsOne) {
    loadScene(kLevelScene);
    ASSERT_FALSE(app->editField(save(), "currentLevelsForEachGameType", Json::array({5})));
    flow().LevelCompleted(LevelType::LevelType_2);
    EXPECT_EQ(app->settings().savedJson(), (Json{{"CURRENT_LEVEL", 2}, {"GAME_TYPE_1", 2}}));
    EXPECT_EQ(warnings("SaveSystem: currentLevelsForEachGameType has no entry for level type 1; using 1"), 1);
}

// Adding 1 to the largest int32_t would be signed overflow, which is undefined in C++. Both
// counters must stay at 2147483647 instead, and the one for currentLevel is reported.
TEST_F(SaveSystemTest, CountersAtTheLargestValueDoNotOverflow) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    writeSettings(R"({"CURRENT_LEVEL": 2147483647, "GAME_TYPE_0": 2147483647})");
    loadScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]})");
    flow().LevelCompleted(LevelType::LevelType_1);
    EXPECT_EQ(save().currentLevel, kMax);
    EXPECT_EQ(app->settings().getInt("GAME_TYPE_0"), kMax);
    EXPECT_EQ(warnings("SaveSystem: currentLevel is at its largest value and is not advanced"), 1);
    // The counter did not move, so it is still the number of the level played.
    EXPECT_FALSE(save().levelCountIncreased);
    // levelBeingPlayed subtracts 1 only after an advance. Here levelCountIncreased is false, so
    // the counter is returned as it is, and analytics reports that same number.
    EXPECT_EQ(save().levelBeingPlayed(), kMax);
    EXPECT_EQ(analyticsEvents(), (std::vector<std::pair<std::string, int>>{{"completed", kMax}}));
}

}  // namespace
