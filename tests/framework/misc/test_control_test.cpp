// Developer controls: the N key completes the level once per live level manager; the editor switches
// raise the test events.
#include <gtest/gtest.h>

#include "framework/actions/game_flow_actions.h"
#include "framework/actions/test_actions.h"
#include "framework/managers/level_manager.h"
#include "framework/misc/test_control_behaviour.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;
using testsupport::FlowProbe;

// Scenes here are built from an unclosed JSON head plus the managers a test wants, and a FlowProbe
// writes down the completions it hears. Key presses and field edits then go through
// TestControlBehaviour, and the tests compare the probe's list and the saved settings with what
// should have been raised. Flow and save objects come first in the head, so the save system finds
// the flow object at its creation.
constexpr const char* kHead = R"({"objects": [
    {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
    {"name": "Save", "components": [{"type": "SaveSystem"}]},
    {"name": "Probe", "components": [{"type": "FlowProbe"}]},
    {"name": "Test", "components": [{"type": "TestControlBehaviour"}]})";

class TestControlTest : public testsupport::FlowFixture {
protected:
    // Closes the array and object that kHead leaves open. rest must therefore be empty or begin
    // with a comma.
    void load(const std::string& rest) {
        loadScene(std::string(kHead) + rest + "]}");
        probe = &component<FlowProbe>("Probe");
        // Subscribed after the load, so the save system, attached at its creation, is already on
        // the list. The probe is also the owner of the handler.
        GameFlowActions::Instance->onLevelCompleted.subscribe(*probe, "heard", [this](LevelType t) {
            probe->heard.push_back("completed " + std::to_string(toInt(t)));
        });
        frames(1);
    }
    FlowProbe* probe = nullptr;
};

// The scene lists L3, L1, L2, yet the completions come as 0, 1, 2: the order is that of the
// control, not of the scene. Space first shows that another key raises nothing.
TEST_F(TestControlTest, KeyNCompletesOncePerLiveLevelManagerInOrder) {
    load(R"(, {"name": "L3", "components": [{"type": "Level3Manager", "levelType": "LevelType_3"}]},
              {"name": "L1", "components": [{"type": "LevelManager"}]},
              {"name": "L2", "components": [{"type": "Level2Manager", "levelType": "LevelType_2"}]})");
    pressKey("Space");
    EXPECT_TRUE(probe->heard.empty());
    pressKey("N");
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"completed 0", "completed 1", "completed 2"}));
    // Three completions take CURRENT_LEVEL from 1 to 4, while each type's own counter moves one
    // step from 1 to 2.
    EXPECT_EQ(
        app->settings().savedJson(),
        (engine::Json{{"CURRENT_LEVEL", 4}, {"GAME_TYPE_0", 2}, {"GAME_TYPE_1", 2}, {"GAME_TYPE_2", 2}}));
}

// The levelCompleted flag set by the first press does not block the second. CURRENT_LEVEL goes 1,
// 2, 3, but GAME_TYPE_0 is written as 2 both times, since the value it is derived from stays at 1
// in memory.
TEST_F(TestControlTest, EachPressOfNIsOneMoreCompletion) {
    load(R"(, {"name": "L1", "components": [{"type": "LevelManager"}]})");
    pressKey("N");
    frames(1);
    pressKey("N");
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"completed 0", "completed 0"}));
    EXPECT_EQ(app->settings().getInt("CURRENT_LEVEL"), 3);
    EXPECT_EQ(app->settings().getInt("GAME_TYPE_0"), 2);
    EXPECT_TRUE(LevelManager::Instance->levelCompleted);
}

// The flow object is present, but with no manager there is no level type to complete.
TEST_F(TestControlTest, NWithoutLevelManagersRaisesNothing) {
    load("");
    pressKey("N");
    EXPECT_TRUE(probe->heard.empty());
}

// An edit makes the control look at both switches, not just the edited one. simulateWin is left
// over from the first edit, so setting simulateFail later raises win and then fail, and both
// switches are cleared.
TEST_F(TestControlTest, EditorSwitchesRaiseTheTestEventsOnlyWithTestActions) {
    load("");
    auto* control = &component<TestControlBehaviour>("Test");
    ASSERT_FALSE(app->editField(*control, "simulateWin", true));
    EXPECT_TRUE(control->simulateWin) << "no TestActions: the switch stays set";

    // Added after the first edit on purpose, so the same test sees the control with and without a
    // receiver. The component registers as Instance as soon as it is added.
    engine::SceneObject& o = world().createObject("TestActions");
    auto& actions = o.addComponent<TestActions>();
    ASSERT_EQ(TestActions::Instance.get(), &actions);
    actions.onLevelCompleted.subscribe(
        *probe, "win", [this](LevelType t) { probe->heard.push_back("win " + std::to_string(toInt(t))); });
    actions.onLevelFailed.subscribe(*probe, "fail", [this] { probe->heard.push_back("fail"); });

    ASSERT_FALSE(app->editField(*control, "simulateFail", true));
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"win 0", "fail"})) << "both switches were set";
    EXPECT_FALSE(control->simulateWin);
    EXPECT_FALSE(control->simulateFail);
    // Writing false is an edit too, but with both switches off it raises nothing, so the count
    // stays at 2.
    ASSERT_FALSE(app->editField(*control, "simulateWin", false));
    EXPECT_EQ(probe->heard.size(), 2u);
    EXPECT_FALSE(app->settings().hasKey("CURRENT_LEVEL")) << "the test events reach no game component";
}

}  // namespace
