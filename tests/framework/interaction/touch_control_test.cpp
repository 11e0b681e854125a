// The touch controllers, driven as the game drives them: an input timeline, the touch panel's
// pointer bindings routed by the UI, and the camera's viewport conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/interaction/touch_control.h"
#include "framework/interaction/touch_control_runner_drag.h"
#include "framework/managers/level_manager.h"
#include "framework/ui/ui_scene_fixture.h"
#include "engine/core/reflection.h"
#include "engine/runtime/game.h"

namespace {

using namespace Reusable;

// A controller that polls the pointer itself, as derived controllers are meant to.
class PollingTouch : public TouchControl {
    // A test-only controller that takes presses from engine::input() in its own update, so its
    // scene leaves the panel bindings out. It records what it sees during Setup and at each
    // accepted press for the test to check afterwards.
    INDIGO_COMPONENT(PollingTouch)
public:
    int setupCalls = 0;
    size_t sequencesAtSetup = 0;
    std::vector<float> offsetsAtDown;

    void Setup() override {
        // Counted because a second call would repeat a derived controller's set-up; the test
        // expects exactly one. The sequence count beside it is a snapshot: 1 means the sequence
        // that enables touches was already running when Setup was called.
        ++setupCalls;
        sequencesAtSetup = runningSequenceCount();
    }
    void onUpdate() override {
        const engine::Input& input = engine::input();
        // Down is handled before up, so a press and release reported in the same frame still end
        // with the touch released.
        if (input.pointerDown()) TouchDown();
        if (input.pointerUp()) TouchUp();
    }
    void TouchDown() override {
        // The base runs first because it decides whether the press counts. The check on
        // interactionEnabled then keeps refused presses out of offsetsAtDown, so a press during
        // the initial delay leaves no entry.
        TouchControl::TouchDown();
        if (!interactionEnabled) return;
        // The offset is optional: when nothing could be measured, no entry is added, rather than a
        // misleading 0.
        if (auto offset = pointerViewportOffset()) offsetsAtDown.push_back(*offset);
    }
    static void reflect(engine::Reflector<PollingTouch>& r) { r.inherit<TouchControl>(); }
};
INDIGO_DEFINE_COMPONENT(PollingTouch)

struct SceneSpec {
    std::string controller = "TouchControlRunnerDrag";  // its object is "Touch"
    bool bindPanel = true;  // the touch panel calls the controller's TouchDown / TouchUp
    // Spliced in as whole scene objects directly before the controller's object, so the text has
    // to end with a comma or the JSON breaks.
    std::string camera = R"({"name": "MainCamera", "components": [{"type": "Camera", "main": true}]},)";
    // Spliced in right after the controller's type value, so the text has to begin with a comma,
    // as in the "cam" cases below.
    std::string controllerFields = "";
};

std::string touchScene(const SceneSpec& s) {
    // The bindings name the component type as well as the object, so they follow s.controller; a
    // fixed name would miss the controller in the cases that swap it.
    const std::string bind = s.bindPanel ? R"(, "onPointerDown": [{"target": "#touch", "component": ")" +
                                               s.controller +
                                               R"(", "operation": "TouchDown"}],
                  "onPointerUp": [{"target": "#touch", "component": ")" +
                                               s.controller + R"(", "operation": "TouchUp"}])"
                                         : "";
    // The panel's anchors run from 0 to 1 with no extra size, so it fills the canvas and receives
    // a press at whatever screen position a timeline uses.
    return R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"id": "levels", "name": "Levels", "components": [{"type": "LevelManager", "levelCreator": "#levels"},
                                                         {"type": "LevelCreator"}]},
        {"name": "Probe", "components": [{"type": "FlowProbe"}]},
        )" +
           s.camera +
           R"(
        {"id": "touch", "name": "Touch", "components": [{"type": ")" +
           s.controller + "\"" + s.controllerFields + R"(}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "TouchPanel", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#00000000")" +
           bind + R"(}]}]}
    ]})";
}

class TouchControlTest : public uiscene::UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        // Registered before any load, because the scene text refers to this component by its type
        // name.
        engine::TypeRegistry::instance().add<PollingTouch>();
    }
    // Loads the scene and counts the raises of onLevelStarted.
    void load(const SceneSpec& s) {
        // Loading comes first: both the probe and GameFlowActions::Instance, used just below, come
        // from objects in this scene.
        loadUiScene(touchScene(s));
        auto* probe = &component<testsupport::FlowProbe>("Probe");
        // The probe owns the subscription, so the handler's raw pointer to it is used only while
        // the probe is alive. Each raise adds one entry.
        GameFlowActions::Instance->onLevelStarted.subscribe(*probe, "Heard",
                                                            [probe] { probe->heard.push_back("started"); });
    }
    // The size of heard equals the number of level starts only as long as nothing else writes to
    // this probe.
    size_t levelStarts() { return component<testsupport::FlowProbe>("Probe").heard.size(); }
    TouchControlRunnerDrag& drag() { return component<TouchControlRunnerDrag>("Touch"); }
};

// Screen 1080 x 1920: x 270 is a quarter of the width, 540 the centre, 810 three quarters.
TEST_F(TouchControlTest, RunnerDragContinuesEachDragFromWhereTheLastOneEnded) {
    load({});
    // Frames are numbered from 0, and playUntil(input, n) stops once frame n - 1 has been played:
    // playing until 6 includes the press at frame 5. Offsets are x divided by the width, minus one
    // half, so 810 gives 0.25, 270 gives -0.25 and 540 gives 0.
    const auto input = timeline(R"({"screen": [1080, 1920], "events": [
        {"frame": 5, "pointer": "down", "x": 810, "y": 900},
        {"frame": 8, "pointer": "move", "x": 270, "y": 900},
        {"frame": 10, "pointer": "up", "x": 270, "y": 900},
        {"frame": 30, "pointer": "down", "x": 540, "y": 900},
        {"frame": 35, "pointer": "move", "x": 675, "y": 900},
        {"frame": 40, "pointer": "move", "x": 810, "y": 900},
        {"frame": 45, "pointer": "up", "x": 810, "y": 900},
        {"frame": 60, "pointer": "down", "x": 270, "y": 900},
        {"frame": 70, "pointer": "move", "x": 540, "y": 900},
        {"frame": 80, "pointer": "up", "x": 540, "y": 900}]})");
    TouchControlRunnerDrag& d = drag();

    // Within the first 0.25 s: the finger is recorded, nothing else.
    playUntil(input, 6);
    // This controller marks the finger as down even during the delay, unlike plain TouchControl,
    // which ignores such a press altogether. The starting offset stays 0 although the finger is at
    // 0.25.
    EXPECT_TRUE(d.isTouched);
    EXPECT_EQ(d.touchCount, 0);
    EXPECT_EQ(d.startingOffset, 0);
    EXPECT_EQ(levelStarts(), 0u);
    playUntil(input, 11);
    EXPECT_FALSE(d.isTouched);
    // The early move from 810 to 270 and the release leave no trace, so the first accepted drag
    // begins from 0.
    EXPECT_EQ(d.difference, 0);
    EXPECT_EQ(d.lastOffset, 0);

    // Touches count from 0.25 s after the first frame (frame 0 at 1/60 s, so frame 15).
    playUntil(input, 15);
    EXPECT_FALSE(d.interactionEnabled);
    playUntil(input, 16);
    EXPECT_TRUE(d.interactionEnabled);

    // First drag: centre to three quarters of the width.
    playUntil(input, 31);
    EXPECT_EQ(levelStarts(), 1u);
    EXPECT_TRUE(LevelManager::Instance->levelStarted);
    EXPECT_FLOAT_EQ(d.startingOffset, 0);
    playUntil(input, 41);
    // The kept offset plus the finger's travel since the press: 0 + (0.25 - 0) = 0.25. The release
    // at frame 45 then stores it in lastOffset.
    EXPECT_FLOAT_EQ(d.difference, 0.25f);
    playUntil(input, 46);
    EXPECT_FALSE(d.isTouched);
    EXPECT_FLOAT_EQ(d.lastOffset, 0.25f);

    // Second drag: from a quarter of the width to the centre, added to the first.
    playUntil(input, 61);
    EXPECT_FLOAT_EQ(d.startingOffset, -0.25f);
    EXPECT_FLOAT_EQ(d.difference, 0.25f) << "a new touch continues from the kept offset";
    playUntil(input, 81);
    // 0.25 kept from the first drag plus a travel of 0 - (-0.25) gives 0.5. Without the kept part
    // it would fall back to 0.25.
    EXPECT_FLOAT_EQ(d.difference, 0.5f);
    EXPECT_FLOAT_EQ(d.lastOffset, 0.5f);
    EXPECT_EQ(levelStarts(), 1u) << "the level starts at the first accepted touch only";
    // Still 1 after two accepted drags, so it is not a running total of touches.
    EXPECT_EQ(d.touchCount, 1);
}

TEST_F(TouchControlTest, RunnerDragFingerHeldThroughTheDelayDragsFromTheNextFrame) {
    load({});
    const auto input = timeline(R"({"events": [
        {"frame": 10, "pointer": "down", "x": 810, "y": 900},
        {"frame": 20, "pointer": "up", "x": 810, "y": 900}]})");
    TouchControlRunnerDrag& d = drag();
    playUntil(input, 16);  // enabled in the last of these frames, after its updates
    EXPECT_TRUE(d.interactionEnabled);
    EXPECT_EQ(d.difference, 0);
    playUntil(input, 17);
    // Frame 16 is the first one played with interaction enabled: 0 + (0.25 - 0) = 0.25, so the
    // value jumps to the finger's position instead of starting at 0.
    EXPECT_FLOAT_EQ(d.difference, 0.25f) << "measured against the starting offset of no accepted touch: 0";
    playUntil(input, 21);
    // The release stores the offset even though its press was never accepted, so a later drag
    // would continue from 0.25.
    EXPECT_FLOAT_EQ(d.lastOffset, 0.25f);
    EXPECT_EQ(levelStarts(), 0u) << "the touch-down was not accepted";
}

TEST_F(TouchControlTest, TouchControlIgnoresEarlyTouchesAndStartsTheLevelOnce) {
    struct Case {
        const char* controller;
        bool bindPanel;
    };
    // The same timeline has to give the same result through the panel's bindings and through
    // polling. PollingTouch runs unbound, since a bound panel would call TouchDown a second time
    // for each press. It also has to stay last, because the checks after the loop read its scene.
    for (const Case& c : {Case{"TouchControl", true}, Case{"PollingTouch", false}}) {
        SCOPED_TRACE(c.controller);
        // The test framework has already run SetUp once, so each case closes that world before
        // opening a new one; level starts and touch counts then begin at 0. The framework's own
        // TearDown closes the last case.
        TearDown();
        SetUp();
        load({.controller = c.controller, .bindPanel = c.bindPanel});
        const auto input = timeline(R"({"events": [
            {"frame": 5, "pointer": "down", "x": 810, "y": 900},
            {"frame": 20, "pointer": "up", "x": 810, "y": 900},
            {"frame": 25, "pointer": "down", "x": 810, "y": 900},
            {"frame": 30, "pointer": "up", "x": 810, "y": 900},
            {"frame": 35, "pointer": "down", "x": 270, "y": 900}]})");
        // Held through the base type so that one set of checks fits both controllers. It is
        // fetched again for each case, because the previous object went with its scene.
        TouchControl* touch = TouchControl::Instance.get();
        ASSERT_TRUE(touch);
        EXPECT_EQ(touch->initialDelayToPreventInput(), 0.25f);
        playUntil(input, 6);
        EXPECT_FALSE(touch->isTouched) << "ignored entirely within the delay";
        playUntil(input, 21);
        EXPECT_TRUE(touch->interactionEnabled);
        // The release at frame 20 arrives after touches were enabled at frame 15, but its press
        // was refused, so it changes nothing and starts no level.
        EXPECT_FALSE(touch->isTouched);
        EXPECT_EQ(levelStarts(), 0u);
        playUntil(input, 26);
        EXPECT_TRUE(touch->isTouched);
        EXPECT_EQ(touch->touchCount, 1);
        EXPECT_EQ(levelStarts(), 1u);
        playUntil(input, 31);
        EXPECT_FALSE(touch->isTouched);
        playUntil(input, 36);
        EXPECT_TRUE(touch->isTouched);
        EXPECT_EQ(levelStarts(), 1u);
    }
    auto* polling = &component<PollingTouch>("Touch");
    EXPECT_EQ(polling->setupCalls, 1);
    EXPECT_EQ(polling->sequencesAtSetup, 1u) << "Setup runs after the enable sequence has started";
    // Two entries for three presses: the one at frame 5 was refused, and those at frames 25 and 35
    // were at x 810 and 270.
    EXPECT_EQ(polling->offsetsAtDown, (std::vector<float>{0.25f, -0.25f})) << "through the main camera";
}

TEST_F(TouchControlTest, TheControllersCameraIsUsedAndTheMainCameraWhenUnset) {
    const std::string cameras = R"({"name": "MainCamera", "components": [{"type": "Camera", "main": true}]},
        {"id": "small", "name": "SmallCamera", "components": [{"type": "Camera", "targetTexture": "half"}]},)";
    struct Case {
        const char* fields;
        const char* camera;  // the object of the camera taken
        bool destroyIt;      // the camera taken is destroyed before the touch
        float startingOffset;
    };
    const Case cases[] = {
        {"", "MainCamera", false, 0.25f},
        {R"(, "cam": "#small")", "SmallCamera", false, 1.0f},  // 810 of 540 pixels
        {R"(, "cam": "#small")", "SmallCamera", true, 0.25f},  // then through the main camera
    };
    const std::string destroyedWarning =
        "TouchControlRunnerDrag: its camera was destroyed; the main camera is used instead";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + (c.destroyIt ? " destroyed" : ""));
        TearDown();
        SetUp();
        // Written before the load, because the small camera in the scene refers to this texture by
        // name.
        testsupport::writeFile(assetsDir / "render/half.json",
                               R"({"type": "RenderTexture", "width": 540, "height": 960})");
        load({.camera = cameras, .controllerFields = c.fields});
        // One frame lets the controller settle on its camera. In the case that assigns none, cam
        // already holds the main camera afterwards, and in the last case there is a camera in use
        // to destroy.
        frames(1);
        ASSERT_TRUE(drag().cam);
        EXPECT_EQ(drag().cam->sceneObject().name(), c.camera);
        if (c.destroyIt) engine::destroy(object(c.camera));
        // Frame 20 is past the delay, so the press is accepted and its starting offset is
        // measured.
        playUntil(timeline(R"({"events": [{"frame": 20, "pointer": "down", "x": 810, "y": 900}]})"), 21);
        EXPECT_FLOAT_EQ(drag().startingOffset, c.startingOffset);
        EXPECT_EQ(warnings(destroyedWarning), c.destroyIt ? 1 : 0);
    }
}

TEST_F(TouchControlTest, WithoutAnyCameraTheDragWarnsOnceAndKeepsItsOffsets) {
    load({.camera = ""});
    const auto input = timeline(R"({"events": [
        {"frame": 20, "pointer": "down", "x": 810, "y": 900},
        {"frame": 25, "pointer": "move", "x": 270, "y": 900},
        {"frame": 30, "pointer": "up", "x": 270, "y": 900},
        {"frame": 40, "pointer": "down", "x": 810, "y": 900}]})");
    playUntil(input, 45);
    TouchControlRunnerDrag& d = drag();
    // Starting the level does not depend on measuring an offset, and the second accepted press at
    // frame 40 does not start it again.
    EXPECT_EQ(levelStarts(), 1u) << "the level still starts";
    // The press at frame 40 is still held when play stops at frame 44.
    EXPECT_TRUE(d.isTouched);
    EXPECT_EQ(d.startingOffset, 0);
    EXPECT_EQ(d.difference, 0);
    EXPECT_EQ(d.lastOffset, 0);
    // One warning covers two presses, a move and all the frames in between; a warning per
    // measurement would flood the log.
    EXPECT_EQ(
        warnings("TouchControlRunnerDrag: no camera assigned and no main camera in the scene; the pointer "
                 "offset is not measured"),
        1);
}

TEST_F(TouchControlTest, ALevelCreatedLaterReenablesTouchesAfterTheDelay) {
    load({});
    frames(20);
    TouchControlRunnerDrag& d = drag();
    // The first delay has to be over before touches are disabled, so that only the LevelCreated
    // call below can account for their return.
    ASSERT_TRUE(d.interactionEnabled);
    d.DisableInteraction();
    const auto input = timeline(R"({"events": [
        {"frame": 21, "pointer": "down", "x": 810, "y": 900},
        {"frame": 22, "pointer": "up", "x": 810, "y": 900}]})");
    playUntil(input, 23);
    EXPECT_EQ(levelStarts(), 0u) << "refused while disabled";
    GameFlowActions::Instance->LevelCreated();
    // The delay is counted afresh from LevelCreated: 14 frames of 1/60 s make about 0.233 s, still
    // short of 0.25 s, and the fifteenth reaches it.
    frames(14);
    EXPECT_FALSE(d.interactionEnabled);
    frames(1);
    EXPECT_TRUE(d.interactionEnabled);
}

}  // namespace
