// The progress bar: the slider filling towards its target at a fixed speed, never down, and the
// next-level image recoloured at completion.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/ui/progress_bar.h"
#include "framework/ui/ui_scene_fixture.h"

namespace {

using namespace Reusable;

// Feeds progress to a bar and follows its slider frame by frame until it reaches the target, along
// with the warnings for unusable settings. scene() builds a canvas with the bar component, a
// slider and an image, and takes the bar's own fields as text. IncrementProgress() and
// SetProgress() move the target, and the slider follows over later frames. The bar sets itself up
// in its first frame, so most tests run one frame before they touch it.
std::string scene(const std::string& barFields) {
    return R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Hud", "components": [{"type": "Canvas"},
            {"type": "ProgressBar", )" +
           barFields + R"(}],
         "children": [
            {"id": "bar", "name": "Bar", "components": [{"type": "UiRect", "sizeDelta": [600, 40]},
                {"type": "Slider", "value": 0.3, "fillRect": "#fill"}],
             "children": [{"id": "fill", "name": "Fill", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
            {"id": "next", "name": "NextLevel", "components": [{"type": "UiRect"}, {"type": "Image", "color": "#ffffff"}]}]}
    ]})";
}
// Four goals make one item worth 1 / 4 = 0.25 of the bar. The text ends without a comma because it
// closes the component's field list.
const std::string kBar =
    R"("goalCount": 4, "slider": "#bar", "nextLevelBgImage": "#next", "barForegroundColor": "#ff8000")";

class ProgressBarTest : public uiscene::UiSceneFixture {
protected:
    ProgressBar& bar() { return component<ProgressBar>("Hud"); }
    float value() { return component<engine::Slider>("Hud/Bar").value(); }
    // Frames until the slider reaches `target` (at most `limit`).
    int framesToReach(float target, int limit = 600) {
        // The limit keeps a bar that stands still from looping forever. The count returned is then
        // the limit itself, so callers check the value or the count afterwards.
        int n = 0;
        while (value() < target && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(ProgressBarTest, FillsTowardsTheTargetAtFillSpeedAndStopsAtTheFirstFrameAtOrAbove) {
    for (bool beforeFirstFrame : {true, false}) {
        SCOPED_TRACE(beforeFirstFrame ? "progress counted at creation" : "progress counted while playing");
        TearDown();
        SetUp();
        loadUiScene(scene(kBar));
        // The file's 4 goals would give 0.25; a value of 0 shows that the setup has not run yet.
        EXPECT_EQ(bar().percentIncreasePerItem, 0) << "computed before the first frame, not at creation";
        if (!beforeFirstFrame) {
            frames(1);
            EXPECT_EQ(value(), 0) << "the slider starts at 0 whatever the file says";
            EXPECT_FLOAT_EQ(bar().percentIncreasePerItem, 0.25f);
        }
        // Three items of 0.25 make 0.75. Counted before the first frame, they cause one warning
        // between them, not three.
        for (int i = 0; i < 3; ++i) bar().IncrementProgress(1);
        EXPECT_FLOAT_EQ(bar().targetProgress, 0.75f) << "progress counted before the first frame is kept";
        EXPECT_EQ(
            warnings(
                "ProgressBar: IncrementProgress before the bar's first frame; counted with 1 / goalCount"),
            beforeFirstFrame ? 1 : 0);

        // 0.75 at 0.625 per second: about 1.2 s, that is 72 frames at 60 per second.
        const int needed = framesToReach(0.75f);
        EXPECT_NEAR(needed, 72, 1);
        const float reached = value();
        EXPECT_GE(reached, 0.75f);
        // A frame adds 0.625 / 60, about 0.0104, and the slider is not pulled back to the target,
        // so it may end slightly above it.
        EXPECT_LT(reached - 0.75f, 0.625f / 60 + 1e-6f) << "passes the target by less than one frame's step";
        frames(60);
        EXPECT_EQ(value(), reached) << "stops once at or above the target";
    }
}

TEST_F(ProgressBarTest, TheSliderNeverMovesDownAndStaysInItsRange) {
    loadUiScene(scene(kBar));
    frames(1);
    bar().SetProgress(0.5f);
    framesToReach(0.5f);
    const float reached = value();
    // The new target lies below the slider; a bar that followed it down would have moved well
    // within these 30 frames.
    bar().SetProgress(0.2f);
    frames(30);
    EXPECT_EQ(value(), reached);

    bar().SetProgress(3.0f);
    // The remaining half takes 0.5 / 0.625 = 0.8 s, or 48 frames. In 120 frames an unbounded
    // slider would have gone on to about 1.75.
    frames(120);
    EXPECT_EQ(value(), 1.0f) << "the slider's range bounds the value";
}

TEST_F(ProgressBarTest, CompletionRecoloursTheNextLevelImageAtOnce) {
    loadUiScene(scene(kBar));
    frames(1);
    GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_1);
    // The hex pair 80 is 128, so #ff8000 becomes (1, 128 / 255, 0); the file's white is gone
    // without a frame having passed.
    EXPECT_EQ(component<engine::Image>("Hud/NextLevel").color(), engine::Color(1, 128.0f / 255, 0, 1));
    EXPECT_EQ(value(), 0) << "whatever the slider shows";
}

TEST_F(ProgressBarTest, UnusableSettingsWarnAndNeverBreakTheBar) {
    struct Case {
        std::string fields;
        const char* warning;
        float percent;     // percentIncreasePerItem
        float valueAfter;  // the slider after IncrementProgress(2) and two seconds
    };
    // A goal count below 1 gives a share of 0, so two items add nothing and the slider stays at
    // its starting 0. Without a slider assigned the share is still 1 / 2 = 0.5, but the scene's
    // slider is left alone and keeps the 0.3 of the file.
    const Case cases[] = {
        {R"("goalCount": 0, "slider": "#bar")",
         "ProgressBar: goalCount is 0; it must be at least 1, so IncrementProgress does not move the bar", 0,
         0},
        {R"("goalCount": -3, "slider": "#bar")",
         "ProgressBar: goalCount is -3; it must be at least 1, so IncrementProgress does not move the bar", 0,
         0},
        {R"("goalCount": 2)", "ProgressBar: slider is not assigned; the bar shows nothing", 0.5f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TearDown();
        SetUp();
        loadUiScene(scene(c.fields));
        // Lets the bar set itself up first, so that IncrementProgress() does not add the warning
        // about being called too early.
        frames(1);
        bar().IncrementProgress(2);
        frames(120);
        EXPECT_EQ(bar().percentIncreasePerItem, c.percent);
        EXPECT_EQ(value(), c.valueAfter);
        EXPECT_EQ(warnings(c.warning), 1);
    }
    // With an unusable goalCount the bar still fills through SetProgress; completion without a
    // next-level image is a warning.
    TearDown();
    SetUp();
    loadUiScene(scene(R"("goalCount": 0, "slider": "#bar")"));
    frames(1);
    // SetProgress() gives the target directly and needs no share per item: 0.25 / 0.625 = 0.4 s,
    // about 24 frames.
    bar().SetProgress(0.25f);
    framesToReach(0.25f);
    EXPECT_GE(value(), 0.25f);
    GameFlowActions::Instance->LevelCompleted(LevelType::LevelType_1);
    EXPECT_EQ(warnings("ProgressBar: nextLevelBgImage is not assigned; nothing is recoloured"), 1);
}

}  // namespace
