// The analytics bridge: what reaches the analytics service, when, and with which level number.
#include <gtest/gtest.h>

#include "framework/actions/game_flow_actions.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/save/save_system.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;
using Events = std::vector<std::pair<std::string, int>>;

// The tests build scenes as JSON from these single-object fragments, load them through the flow
// fixture and raise level events on GameFlowActions. They then compare the recorded analytics
// events, as name and level number pairs, with an exact list. The position of the fragments in a
// scene is part of what is tested, since it sets the order in which components are created.
// Components are reached through their static Instance, so a second scene inside one test needs a
// full TearDown and SetUp first.
constexpr const char* kFlow = R"({"name": "Flow", "components": [{"type": "GameFlowActions"}]})";
constexpr const char* kSave = R"({"name": "Save", "components": [{"type": "SaveSystem"}]})";
constexpr const char* kAnalytics = R"({"name": "Analytics", "components": [{"type": "AnalyticsManager"}]})";
constexpr const char* kLevels = R"({"name": "Levels", "components": [{"type": "LevelManager"}]})";

// Joins the fragments with ", " before all but the first, so scene({kFlow, kSave}) gives
// {"objects": [flow, save]} with the order kept. An empty list still gives valid JSON.
std::string scene(std::initializer_list<const char*> objects) {
    std::string s = R"({"objects": [)";
    bool first = true;
    for (const char* o : objects) {
        s += (first ? "" : ", ") + std::string(o);
        first = false;
    }
    return s + "]}";
}

class AnalyticsManagerTest : public testsupport::FlowFixture {};

TEST_F(AnalyticsManagerTest, CompletionSendsTheLevelJustCompletedWhicheverHandlerRunsFirst) {
    struct Case {
        const char* label;
        std::string scene;
    };
    // The save system subscribes when enabled and the analytics manager at creation, so the order of
    // the two objects decides which completion handler runs first.
    const Case cases[] = {
        {"save system first", scene({kFlow, kSave, kAnalytics, kLevels})},
        {"analytics first", scene({kFlow, kAnalytics, kSave, kLevels})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases run inside one test body, so the fixture is rebuilt by hand. Otherwise events
        // and warnings of the first case would count in the second, and the exact lists and the
        // count of 1 would not hold.
        TearDown();
        SetUp();
        // Must precede loadScene: the started event goes out during loading and has to carry the
        // saved 5.
        writeSettings(R"({"CURRENT_LEVEL": 5})");
        loadScene(c.scene);
        EXPECT_EQ(analyticsEvents(), (Events{{"started", 5}}))
            << "sent once, when the level manager was created";
        frames(1);
        GameFlowActions::Instance->LevelStarted();
        EXPECT_EQ(analyticsEvents(), (Events{{"started", 5}})) << "the first touch sends nothing";
        GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_1);
        // In one of the two orders the save system has already moved from 5 to 6 when the
        // analytics handler runs, yet the event must still say 5.
        EXPECT_EQ(analyticsEvents(), (Events{{"started", 5}, {"completed", 5}}));
        EXPECT_EQ(SaveSystem::Instance->currentLevel, 6);
        // Failure sends currentLevel as it stands (here already advanced by the completion).
        GameFlowActions::Instance->LevelFailed();
        EXPECT_EQ(analyticsEvents(), (Events{{"started", 5}, {"completed", 5}, {"failed", 6}}));
        EXPECT_EQ(warnings("Uncomment methods to enable analytics!"), 1) << "written before its first frame";
    }
}

TEST_F(AnalyticsManagerTest, CreatedAfterTheLevelManagerItMissesTheLevelStart) {
    // With the analytics manager last, the level start is raised before anything listens for it.
    loadScene(scene({kFlow, kSave, kLevels, kAnalytics}));
    EXPECT_TRUE(analyticsEvents().empty());
    GameFlowActions::Instance->LevelFailed();
    // No settings were written, so the level number is the initial 1.
    EXPECT_EQ(analyticsEvents(), (Events{{"failed", 1}}));
}

TEST_F(AnalyticsManagerTest, WithoutASaveSystemOrAServiceNothingIsSentAndNothingBreaks) {
    loadScene(scene({kFlow, kAnalytics, kLevels}));
    GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_1);
    EXPECT_TRUE(analyticsEvents().empty()) << "an event with a made-up level number would be worse than none";
    EXPECT_EQ(warnings("AnalyticsManager: no SaveSystem in the scene; the level completed event is not sent"),
              1);

    // The second half needs a fresh app, because this one must start without an analytics service.
    TearDown();
    SetUp();
    testsupport::writeFile(assetsDir / "scenes/Level.json", scene({kFlow, kSave, kAnalytics, kLevels}));
    testsupport::writeFile(assetsDir / "scenes.json",
                           R"({"scenes": [{"name": "Level", "file": "scenes/Level.json"}]})");
    start();  // no analytics module
    // Both calls give a result that tests true on failure, so ASSERT_FALSE means the scene list
    // and its scene 0 loaded.
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    ASSERT_FALSE(app->loadSceneNow(0));
    GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_1);
    EXPECT_EQ(warnings("AnalyticsManager: no analytics service is installed; level events are dropped"), 1);
    EXPECT_EQ(SaveSystem::Instance->currentLevel, 2) << "the other handlers still ran";
}

}  // namespace
