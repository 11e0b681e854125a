// The flow-driven toggles hide their object at their event, and only while they are active.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/misc/disable_on_level_start.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;

// Scene objects carrying the toggle components are shown or hidden by hand, a flow event is
// raised, and the objects' own active flags are read back. A toggle listens while its object is
// active: hiding detaches it and showing attaches it again, so an event missed in between is not
// made up for. SetUp puts the flow object first, because the toggles subscribe to it, and adds a
// LevelManager for the raises to mark. "Later" starts inactive to cover a toggle that was not
// attached when the scene began.
class TogglesTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        loadScene(R"({"objects": [
            {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
            {"name": "Levels", "components": [{"type": "LevelManager"}]},
            {"name": "Hint", "components": [{"type": "DisableOnLevelStart"}]},
            {"name": "Hint2", "components": [{"type": "DisableOnLevelStart"}]},
            {"name": "Button", "components": [{"type": "DisableOnLevelComplete"}]},
            {"name": "Retry", "components": [{"type": "DisableOnFail"}]},
            {"name": "Later", "active": false, "components": [{"type": "DisableOnLevelComplete"}]}]})");
        frames(1);
    }
    // Reads the object's own flag, which a hidden parent does not change.
    bool active(const char* path) { return object(path).activeSelf(); }
};

// Each case raises one event three times: shown, hidden and shown again. The other two objects
// must stay visible after the first raise, which ties every toggle to its own event.
TEST_F(TogglesTest, EachToggleHidesItsObjectAtItsOwnEventOnly) {
    struct Case {
        const char* path;
        std::function<void(GameFlowActions&)> raise;
    };
    const Case cases[] = {
        {"Hint", [](GameFlowActions& f) { f.LevelStarted(); }},
        {"Button", [](GameFlowActions& f) { f.LevelCompleted(LevelType::LevelType_1); }},
        {"Retry", [](GameFlowActions& f) { f.LevelFailed(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Earlier cases have hidden their objects, so the others are shown again before the raise;
        // otherwise the check that they stay visible would fail for the wrong reason.
        for (const Case& other : cases) {
            // Compares pointers, not text. That is enough because both sides come from the same
            // array, so an entry matches itself.
            if (other.path == c.path) continue;
            object(other.path).setActive(true);
        }
        object(c.path).setActive(true);
        c.raise(*GameFlowActions::Instance);
        EXPECT_FALSE(active(c.path));
        for (const Case& other : cases) {
            if (other.path == c.path) continue;
            EXPECT_TRUE(active(other.path)) << other.path;
        }
        // Raised again while hidden: nothing; shown again: it reacts to the next raise.
        c.raise(*GameFlowActions::Instance);
        EXPECT_FALSE(active(c.path));
        object(c.path).setActive(true);
        EXPECT_TRUE(active(c.path));
        c.raise(*GameFlowActions::Instance);
        EXPECT_FALSE(active(c.path));
    }
}

TEST_F(TogglesTest, TogglesThatHideDuringTheRaiseAllHide) {
    // Each handler deactivates its object, which ends its span during the raise.
    GameFlowActions::Instance->LevelStarted();
    EXPECT_FALSE(active("Hint"));
    // Hint2 comes after Hint in the scene. If Hint's detaching shifted the handler list under the
    // running raise, Hint2 could be skipped and stay visible.
    EXPECT_FALSE(active("Hint2"));
}

TEST_F(TogglesTest, AToggleUnderAToggleStaysHiddenWhenItsParentComesBack) {
    // The parent hides first, which makes the child inactive mid-raise; the child still hears the
    // raise that began while it was shown, so it hides itself too.
    GameFlowActions::Instance->LevelStarted();
    engine::SceneObject& parent = world().createObject("Panel");
    parent.addComponent<Reusable::DisableOnLevelStart>();
    engine::SceneObject& child = world().createObject("Arrow");
    // Parented before the toggle is added, so the child's component starts its life already under
    // the panel. The panel's toggle was added earlier and thus subscribed first, which gives the
    // order this test needs: parent, then child.
    child.transform().setParent(&parent.transform(), false);
    child.addComponent<Reusable::DisableOnLevelStart>();
    GameFlowActions::Instance->LevelStarted();
    EXPECT_FALSE(parent.activeSelf());
    // Showing the parent rules out that the child merely looks hidden through it; the child's own
    // flag is what must be false.
    parent.setActive(true);
    EXPECT_FALSE(child.activeSelf()) << "the child hid itself in the same raise";
}

// Two ways to miss a completion: Button is hidden just before it, Later has been inactive since
// the load. Both must still be visible after being shown and given a frame, and both must hide at
// the second completion.
TEST_F(TogglesTest, AnObjectInactiveAtCompletionDoesNotVanishWhenShownLater) {
    GameFlowActions& flow = *GameFlowActions::Instance;
    object("Button").setActive(false);
    flow.LevelCompleted(LevelType::LevelType_1);
    object("Button").setActive(true);
    object("Later").setActive(true);
    frames(1);
    EXPECT_TRUE(active("Button"));
    EXPECT_TRUE(active("Later"));
    flow.LevelCompleted(LevelType::LevelType_1);
    EXPECT_FALSE(active("Button")) << "each hears the next completion";
    EXPECT_FALSE(active("Later"));
}

// A separate fixture, because the SetUp of TogglesTest already loads a scene that contains the
// flow object.
class ToggleAloneTest : public testsupport::FlowFixture {};

// The toggle looks for the flow object when it is created and warns once. It then has no list to
// leave, so hiding the object by hand must pass without trouble.
TEST_F(ToggleAloneTest, WithoutGameFlowActionsAToggleWarnsAndStaysShown) {
    loadScene(R"({"objects": [{"name": "Retry", "components": [{"type": "DisableOnFail"}]}]})");
    EXPECT_EQ(
        warnings("DisableOnFail: no GameFlowActions in the scene (it must be created before DisableOnFail); "
                 "the level-flow events do not reach it"),
        1);
    frames(1);
    object("Retry").setActive(false);  // detaching with no list is harmless
    EXPECT_FALSE(object("Retry").activeSelf());
}

}  // namespace
