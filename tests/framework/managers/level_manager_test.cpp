// Level selection: the repeat cycle of SetupLevelIndex for the three managers, and the set-up that
// runs at a manager's creation.
#include <gtest/gtest.h>

#include <string>

#include "framework/actions/game_flow_actions.h"
#include "framework/managers/level2_manager.h"
#include "framework/managers/level3_manager.h"
#include "framework/managers/level_manager.h"
#include "framework/save/save_system.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;
using testsupport::content;

// A table of counters and list sizes drives the real managers: for a Row, choose fills the
// manager's lists, writes its save counter, runs SetupLevelIndex and hands back the chosen asset's
// name, which the loop compares with expected. The log tells whether a warning came with the
// choice. Three further tests check a direct call without its test content, and the choice made
// during a manager's creation. Managers and the save system are reached through their static
// Instance, so a scene holding them must be loaded first; settings and content files are written
// before that load, because creation reads them.
struct Row {
    const char* manager;
    int all;      // entries of allLevels, named "all 0".."all n-1"
    int repeat;   // entries of repeatLevels, named "repeat 0"..
    int counter;  // the save system's counter of the manager's level type
    // When set, levelType1ToTest wins over both lists and the counter has no say: counter 2 with
    // three levels gives "test", not "all 1".
    bool testMode;
    const char* expected;  // asset name, or "none"
    // True asks for exactly one log entry and false for an empty log, so a row that leaves it out
    // also checks that its choice is silent.
    bool warns = false;
};

class LevelManagerTest : public testsupport::FlowFixture {
protected:
    // M is the manager class under test. M::Instance and SaveSystem::Instance are dereferenced
    // unchecked, so both must already exist in the loaded scene. The manager object is reused from
    // row to row, which is why the fields that steer the choice are set again on each call.
    template <class M>
    std::string choose(const Row& row) {
        M& m = *M::Instance;
        m.testMode = row.testMode;
        // Assigned in rows without test mode as well, so those rows also show that the test
        // content is ignored while testMode is false.
        m.levelType1ToTest = content("test", 99);
        m.allLevels.clear();
        m.repeatLevels.clear();
        // An entry's name carries its position, so the returned name tells both which list was
        // used and which index was taken.
        for (int i = 0; i < row.all; ++i) m.allLevels.push_back(content("all " + std::to_string(i), i));
        for (int i = 0; i < row.repeat; ++i)
            m.repeatLevels.push_back(content("repeat " + std::to_string(i), 10 + i));
        // Written directly before the choice, so a row does not depend on what an earlier row left
        // in the same slot. The slot is the number of the manager's level type; at() throws if the
        // list has no such entry.
        SaveSystem::Instance->currentLevelsForEachGameType.at(toInt(m.levelType)) = row.counter;
        m.SetupLevelIndex();
        // SetupLevelIndex can leave the content null, as with two empty lists; "none" lets the
        // table state that result like any other name.
        return m.currentLevelType1Content ? m.currentLevelType1Content->assetName() : "none";
    }
};

// LevelManager takes i = counter - 1, the other two take i = counter. While i lies inside
// allLevels it is the index; past the end the choice is repeatLevels[i % repeat]. With ten levels
// and four repeats, counter 11 gives i = 10 and 10 % 4 = 2, so "repeat 2". The cycle therefore
// need not begin at "repeat 0".
TEST_F(LevelManagerTest, SetupLevelIndexWalksAllLevelsThenCyclesTheRepeatLevels) {
    loadScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "L1", "components": [{"type": "LevelManager"}]},
        {"name": "L2", "components": [{"type": "Level2Manager"}]},
        {"name": "L3", "components": [{"type": "Level3Manager"}]}]})");
    const Row rows[] = {
        {"LevelManager", 3, 2, 1, false, "all 0"},
        {"LevelManager", 3, 2, 3, false, "all 2"},
        {"LevelManager", 3, 2, 4, false, "repeat 1"},  // i = 3: the remainder of i itself
        {"LevelManager", 3, 2, 5, false, "repeat 0"},
        {"LevelManager", 10, 4, 11, false, "repeat 2"},
        {"LevelManager", 10, 4, 12, false, "repeat 3"},
        {"LevelManager", 10, 4, 13, false, "repeat 0"},
        {"LevelManager", 3, 2, 2, true, "test"},
        // Level2Manager and Level3Manager do not subtract 1: counter 1 is already allLevels[1].
        {"Level2Manager", 3, 2, 1, false, "all 1"},
        {"Level2Manager", 3, 2, 0, false, "all 0"},
        {"Level2Manager", 3, 2, 2, false, "all 2"},
        {"Level2Manager", 3, 2, 3, false, "repeat 1"},
        {"Level2Manager", 3, 2, 3, true, "test"},
        {"Level3Manager", 3, 2, 1, false, "all 1"},
        {"Level3Manager", 3, 2, 3, false, "repeat 1"},
        {"Level3Manager", 3, 4, 6, false, "repeat 2"},
        // Data the editor should never give: a warning and a sound choice.
        {"LevelManager", 3, 0, 4, false, "all 2", true},  // no repeat levels: the last level again
        {"Level2Manager", 1, 0, 1, false, "all 0", true},
        {"LevelManager", 0, 0, 1, false, "none", true},
        {"LevelManager", 3, 2, 0, false, "all 0", true},  // a counter below its first value
        {"Level3Manager", 3, 2, -4, false, "all 0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.manager) + " all " + std::to_string(row.all) + " repeat " +
                     std::to_string(row.repeat) + " counter " + std::to_string(row.counter));
        // Drops what earlier rows and the scene load logged; the managers are created here with
        // empty lists. Without this the entry count below would not belong to the row.
        engine::Log::clear();
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses, not text. A manager name that matches neither of the first two falls through
        // to Level3Manager.
        std::string chosen = row.manager == std::string("LevelManager")    ? choose<LevelManager>(row)
                             : row.manager == std::string("Level2Manager") ? choose<Level2Manager>(row)
                                                                           : choose<Level3Manager>(row);
        EXPECT_EQ(chosen, row.expected);
        // Counts entries of whatever level, so an unexpected info line fails a row just as a
        // second warning does.
        EXPECT_EQ(engine::Log::entries().size(), row.warns ? 1u : 0u);
    }
}

// Test mode does not fall back to the normal lists: allLevels holds a usable entry, yet the
// content stays null and one warning says why.
TEST_F(LevelManagerTest, TestModeWithoutItsContentChoosesNothingAndWarns) {
    loadScene(R"({"objects": [
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "L1", "components": [{"type": "LevelManager"}]}]})");
    LevelManager& m = *LevelManager::Instance;
    m.testMode = true;
    m.allLevels = {content("a", 0)};
    m.SetupLevelIndex();
    EXPECT_FALSE(m.currentLevelType1Content);
    EXPECT_EQ(
        warnings("LevelManager: testMode is set but levelType1ToTest is not assigned; no level content"), 1);
}

TEST_F(LevelManagerTest, CreationChoosesTheContentCreatesTheLevelAndRaisesLevelCreated) {
    writeContent("level-a", 0);
    writeContent("level-b", 1);
    writeContent("level-c", 2);
    // GAME_TYPE_0 belongs to LevelType_1, GAME_TYPE_1 to LevelType_2 and so on: the keys count
    // from 0, the enum names from 1. CURRENT_LEVEL is left out and so starts at 1, which is the
    // number in the "started" events below.
    writeSettings(R"({"GAME_TYPE_0": 2, "GAME_TYPE_1": 1, "GAME_TYPE_2": 2})");
    // The order of the objects matters. The flow object comes first so that later ones can
    // subscribe to it, and the save system and analytics precede the managers, whose creation
    // reads the counter and raises onLevelCreated. Level types are given once by name and once by
    // number, and "#l1" points levelCreator at the object with that id, here the manager's own.
    loadScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]},
        {"id": "l1", "name": "L1", "components": [
            {"type": "LevelManager", "levelCreator": "#l1", "allLevels": ["level-a", "level-b", "level-c"],
             "repeatLevels": ["level-c"]},
            {"type": "LevelCreator"}]},
        {"id": "l2", "name": "L2", "components": [
            {"type": "Level2Manager", "levelCreator": "#l2", "levelType": "LevelType_2",
             "allLevels": ["level-a", "level-b", "level-c"]},
            {"type": "Level2Creator"}]},
        {"id": "l3", "name": "L3", "components": [
            {"type": "Level3Manager", "levelCreator": "#l3", "levelType": 2,
             "allLevels": ["level-a", "level-b", "level-c"]},
            {"type": "Level3Creator"}]}]})");
    ASSERT_TRUE(LevelManager::Instance && Level2Manager::Instance && Level3Manager::Instance);
    // The same stored 2 leads to index 1 here and to index 2 in Level3Manager below, because of
    // the subtraction that LevelManager alone makes.
    EXPECT_EQ(LevelManager::Instance->currentLevelType1Content->index, 1) << "GAME_TYPE_0 = 2: allLevels[1]";
    EXPECT_EQ(Level2Manager::Instance->currentLevelType1Content->index, 1) << "GAME_TYPE_1 = 1: allLevels[1]";
    EXPECT_EQ(Level3Manager::Instance->currentLevelType1Content->index, 2) << "GAME_TYPE_2 = 2: allLevels[2]";
    EXPECT_EQ(warnings("Your create level logic here:Spawning prefabsPre-calculating variables etc."), 3);
    EXPECT_EQ(analyticsEvents(),
              (std::vector<std::pair<std::string, int>>{{"started", 1}, {"started", 1}, {"started", 1}}))
        << "each manager raised onLevelCreated at its creation";
    EXPECT_EQ(engine::Log::entries().size(), 3u) << "nothing else was wrong";

    // Creating a level is not starting it: the flag stays false until the LevelStarted raise sets
    // it on the manager.
    EXPECT_FALSE(LevelManager::Instance->levelStarted);
    GameFlowActions::Instance->LevelStarted();
    EXPECT_TRUE(LevelManager::Instance->levelStarted);
}

// Missing partners do not stop creation. With no save system the counter counts as 1, so i = 0
// picks the single entry; the 4 that is checked is that content's own index, not its place in the
// list. The creator and the flow object each cost one warning.
TEST_F(LevelManagerTest, AManagerAloneInItsSceneWarnsAndStillChooses) {
    writeContent("level-a", 4);
    loadScene(R"({"objects": [
        {"name": "L1", "components": [{"type": "LevelManager", "allLevels": ["level-a"]}]}]})");
    ASSERT_TRUE(LevelManager::Instance);
    EXPECT_EQ(LevelManager::Instance->currentLevelType1Content->index, 4);
    EXPECT_EQ(warnings("LevelManager: no SaveSystem in the scene; using level counter 1"), 1);
    EXPECT_EQ(warnings("LevelManager: levelCreator is not assigned; no level is created"), 1);
    EXPECT_EQ(
        warnings(
            "LevelManager: no GameFlowActions in the scene (it must be created before the level managers); "
            "onLevelCreated is not raised"),
        1);
    // Two more frames run to show that the manager also gets through its frame work without those
    // partners.
    frames(2);
}

}  // namespace
