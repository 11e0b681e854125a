// Singleton registration, duplicates, scene reloads, the persistent variant, the game-flow raises
// and the haptic pulses.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/managers/level_manager.h"
#include "framework/save/save_system.h"
#include "framework/singleton/persistent_singleton.h"
#include "framework/support/flow_fixture.h"
#include "framework/utils/haptic.h"
#include "engine/core/reflection.h"

namespace {

using namespace Reusable;

// Small scenes with repeated or missing components check which object Instance refers to and which
// handlers are still attached. The first component of its type registers, and a later one has its
// object marked for destruction, which happens at the end of the frame; a Ref turns false once its
// target is gone. A plain singleton gives way to the new scene's object on reload, while this
// persistent test type keeps its first object until quit. The remaining tests check the manager
// flags set by the game-flow raises, and the haptic calls.
class Keeper : public PersistentSingleton<Keeper> {
    INDIGO_COMPONENT(Keeper)
public:
    // Keeper has no fields, so its entry in a scene needs nothing but the type name.
    static void reflect(engine::Reflector<Keeper>&) {}
};
INDIGO_DEFINE_COMPONENT(Keeper)

class SingletonTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The scene JSON names components by type, so this test-only type has to be registered
        // before a scene that uses it is loaded.
        engine::TypeRegistry::instance().add<Keeper>();
    }
};

// The whole object of the duplicate goes, not just its component. Between the load and the end of
// the frame it still exists with destroyRequested set, while Instance already refers to the first
// and stays there.
TEST_F(SingletonTest, DuplicateIsDestroyedAtTheEndOfItsFrameAndTheFirstStaysRegistered) {
    loadScene(R"({"objects": [
        {"name": "Haptic1", "components": [{"type": "Haptic"}]},
        {"name": "Haptic2", "components": [{"type": "Haptic"}]}]})");
    engine::SceneObject* first = world().findByPath("Haptic1");
    // Held as a Ref because the object is destroyed during the test; the raw pointer is enough for
    // the first one, which survives.
    engine::Ref<engine::SceneObject> second(world().findByPath("Haptic2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Haptic::Instance.get(), first->getComponent<Haptic>());
    EXPECT_TRUE(second->destroyRequested());
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Haptic::Instance.get(), first->getComponent<Haptic>());
}

// The duplicate subscribes like the first, so for one frame onLevelCompleted has three handlers.
// Being marked for destruction keeps its handlers from running: "started" is recorded once, not
// twice. After the frame its subscription is gone as well.
TEST_F(SingletonTest, DuplicateRunsItsOwnCreationStepsButItsHandlersNeverRun) {
    writeSettings(R"({"CURRENT_LEVEL": 4})");
    loadScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]},
        {"name": "Analytics2", "components": [{"type": "AnalyticsManager"}]},
        {"name": "Levels", "components": [{"type": "LevelManager"}]}]})");
    GameFlowActions* flow = GameFlowActions::Instance.get();
    ASSERT_TRUE(flow);
    // The duplicate subscribed at creation, but it was already waiting for destruction when the
    // level manager raised onLevelCreated.
    EXPECT_EQ(analyticsEvents(), (std::vector<std::pair<std::string, int>>{{"started", 4}}));
    EXPECT_EQ(flow->onLevelCompleted.count(), 3u) << "save system, analytics manager and its duplicate";
    frames(1);
    EXPECT_EQ(flow->onLevelCompleted.count(), 2u);
    flow->LevelCompleted(LevelType::LevelType_1);
    // Completion reports 4, the level just played, although the save system advances currentLevel
    // to 5 in the same raise.
    EXPECT_EQ(analyticsEvents(),
              (std::vector<std::pair<std::string, int>>{{"started", 4}, {"completed", 4}}));
}

// The same scene is loaded again, so the object names match but the objects differ. The old Refs
// must all be false, and Instance must point at the new components; had the old ones still been
// registered, the new ones would have counted as duplicates.
TEST_F(SingletonTest, AfterASceneReloadInstanceIsTheNewScenesObjectWithFreshLists) {
    const char* level = R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "Haptic", "components": [{"type": "Haptic"}]}]})";
    loadScene(level);
    engine::Ref<GameFlowActions> oldFlow = GameFlowActions::Instance;
    engine::Ref<SaveSystem> oldSave = SaveSystem::Instance;
    engine::Ref<Haptic> oldHaptic = Haptic::Instance;
    ASSERT_TRUE(oldFlow && oldSave && oldHaptic);
    engine::SceneManager::loadScene(0);
    frames(1);
    EXPECT_FALSE(oldFlow);
    EXPECT_FALSE(oldSave);
    EXPECT_FALSE(oldHaptic);
    ASSERT_TRUE(GameFlowActions::Instance);
    EXPECT_EQ(GameFlowActions::Instance.get(), &component<GameFlowActions>("Flow"));
    EXPECT_EQ(SaveSystem::Instance.get(), &component<SaveSystem>("Save"));
    EXPECT_EQ(Haptic::Instance.get(), &component<Haptic>("Haptic"));
    // A count of 2 would mean that the old scene's handler had been carried over into the new
    // list.
    EXPECT_EQ(GameFlowActions::Instance->onLevelCompleted.count(), 1u) << "only the new save system";
}

// Both scenes contain a Keeper, so loading B produces a second one while the first is still alive.
// The first wins and B's copy is destroyed.
TEST_F(SingletonTest, PersistentSingletonSurvivesSceneLoadsAndGoesAtQuit) {
    const char* scene = R"({"objects": [{"name": "Keeper", "components": [{"type": "Keeper"}]}]})";
    loadScenes({{"A", scene}, {"B", scene}});
    engine::Ref<Keeper> first = Keeper::Instance;
    ASSERT_TRUE(first);
    engine::SceneManager::loadScene("B");
    // The frames cover both the scene change and the end-of-frame destruction of B's copy.
    frames(2);
    EXPECT_EQ(Keeper::Instance, first) << "the first instance survived; B's copy was a duplicate";
    // One object left in the world confirms that the duplicate's object is gone, not merely
    // unregistered.
    EXPECT_EQ(world().findAllWithTag("Untagged").size(), 1u);
    app->quit();
    EXPECT_FALSE(Keeper::Instance);
}

// No handler is needed for the flags, since the raise itself sets them on LevelManager's instance.
// Completion leaves gameOver false; the failure raise sets it.
TEST_F(SingletonTest, CompletionAndFailureMarkTheLevelManagerEvenWithoutSubscribers) {
    loadScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Levels", "components": [{"type": "LevelManager"}]}]})");
    LevelManager* manager = LevelManager::Instance.get();
    ASSERT_TRUE(manager);
    GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_2);
    EXPECT_TRUE(manager->levelCompleted);
    EXPECT_FALSE(manager->gameOver);
    GameFlowActions::Instance->LevelFailed();
    EXPECT_TRUE(manager->gameOver);
    GameFlowActions::Instance->LevelStarted();
    EXPECT_TRUE(manager->levelStarted);
}

// The reverse case: with no manager to mark, each raise logs a warning naming the flag it could
// not set and still goes on to the subscribers. LevelType_3 arrives as number 2.
TEST_F(SingletonTest, RaisesWithoutALevelManagerWarnAndStillCallTheHandlers) {
    loadScene(R"({"objects": [{"name": "Flow", "components": [{"type": "GameFlowActions"}]},
                              {"name": "Probe", "components": [{"type": "FlowProbe"}]}]})");
    auto* probe = &component<testsupport::FlowProbe>("Probe");
    GameFlowActions& flow = *GameFlowActions::Instance;
    flow.onLevelCompleted.subscribe(
        *probe, "c", [&](LevelType t) { probe->heard.push_back("completed " + std::to_string(toInt(t))); });
    // The handlers capture locals by reference, which holds because both raises happen inside this
    // test body.
    flow.onLevelFailed.subscribe(*probe, "f", [&] { probe->heard.push_back("failed"); });
    flow.LevelCompleted(LevelType::LevelType_3);
    flow.LevelFailed();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"completed 2", "failed"}));
    EXPECT_EQ(warnings("GameFlowActions: no LevelManager in the scene; levelCompleted is not set"), 1);
    EXPECT_EQ(warnings("GameFlowActions: no LevelManager in the scene; gameOver is not set"), 1);
}

TEST_F(SingletonTest, EachHapticOperationPlaysItsOwnKind) {
    // Sets up the recorder behind haptics, which the loop clears and reads; no scene is loaded for
    // this test.
    startWithServices();
    struct Case {
        void (*pulse)();
        engine::HapticKind kind;
    };
    const Case cases[] = {
        {&Haptic::Light, engine::HapticKind::Light},     {&Haptic::Medium, engine::HapticKind::Medium},
        {&Haptic::Heavy, engine::HapticKind::Heavy},     {&Haptic::Success, engine::HapticKind::Success},
        {&Haptic::Warning, engine::HapticKind::Warning}, {&Haptic::Failure, engine::HapticKind::Failure}};
    for (const Case& c : cases) {
        // Cleared per case so that the size check counts this call's pulse alone.
        haptics->clear();
        c.pulse();
        // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
        // empty list.
        ASSERT_EQ(haptics->pulses().size(), 1u);
        EXPECT_EQ(haptics->pulses()[0].kind, c.kind) << engine::hapticKindName(c.kind);
    }
}

}  // namespace
