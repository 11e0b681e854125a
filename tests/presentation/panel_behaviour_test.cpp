// A panel opening each time it is enabled: start state, the end at the designed scales and alphas,
// the button hidden and the background closed to touches until the fade ends.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_scene_fixture.h"
#include "presentation/panel_behaviour.h"
#include "presentation/presentation_types.h"

namespace {

// The win panel of a level: a background at alpha 0.8, a badge image at alpha 0.6 and scale 2, a title,
// a button. The panel starts hidden, as a win layer does.
constexpr const char* kPanelScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Win", "active": false, "components": [
        {"type": "UiRect"}, {"type": "Image", "color": [0, 0, 0, 0.8]},
        {"type": "PanelBehaviour", "images": ["#badge"], "texts": ["#title"], "panel": "/Canvas/Win",
         "NextBtn": "#next"}],
     "children": [
        {"id": "badge", "name": "Badge", "scale": [2, 2, 2],
         "components": [{"type": "UiRect"}, {"type": "Image", "color": [1, 1, 0, 0.6]}]},
        {"id": "title", "name": "Title", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Win"}]},
        {"id": "next", "name": "Next", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
    {"name": "Bare", "active": false, "components": [
        {"type": "UiRect"}, {"type": "Image", "color": [0, 0, 0, 0.5]},
        {"type": "PanelBehaviour", "panel": "/Canvas/Bare", "NextBtn": "/Canvas/Bare/Next"}],
     "children": [{"name": "Next", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]}]})";

// Loads a scene with two closed panels and reads their elements afresh by path. Both panels start
// inactive, so the first setActive(true) in a test is also the first time the panel is enabled.
// The checks come as whole states, closed, start and open, because the button, touches, alphas and
// scales have to agree with each other at each moment.
class PanelBehaviourTest : public uiscene::UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        // The panel's type must be registered before the scene that names it is loaded.
        registerPresentationTypes();
        loadUiScene(kPanelScene);
    }
    engine::SceneObject& win() { return object("Canvas/Win"); }
    engine::Image& background() { return *win().getComponent<engine::Image>(); }
    engine::Image& badge() { return *object("Canvas/Win/Badge").getComponent<engine::Image>(); }
    engine::Text& title() { return *object("Canvas/Win/Title").getComponent<engine::Text>(); }
    float badgeScale() { return object("Canvas/Win/Badge").transform().localScale().x; }
    bool nextShown() { return object("Canvas/Win/Next").activeSelf(); }

    // The opening is closed: button hidden, background not taking touches.
    void expectClosed(const char* when) {
        EXPECT_FALSE(nextShown()) << when;
        EXPECT_FALSE(background().raycastTarget) << when;
    }
    // Scales start at half of their own designed value, not at a fixed size: the badge goes from 2
    // to 1, the title from 1 to 0.5.
    void expectStartState(const char* when) {
        expectClosed(when);
        EXPECT_FLOAT_EQ(background().color().a, 0) << when;
        EXPECT_FLOAT_EQ(badge().color().a, 0) << when;
        EXPECT_FLOAT_EQ(title().color().a, 0) << when;
        EXPECT_FLOAT_EQ(badgeScale(), 1) << when << ": half of the designed 2";
        EXPECT_FLOAT_EQ(object("Canvas/Win/Title").transform().localScale().y, 0.5f) << when;
    }
    // The expected values are those written in the scene, so an opening that ended at alpha 1 for
    // everything would fail on the badge and the background.
    void expectOpen(const char* when) {
        EXPECT_TRUE(nextShown()) << when;
        EXPECT_TRUE(background().raycastTarget) << when;
        EXPECT_FLOAT_EQ(background().color().a, 0.8f) << when;
        EXPECT_FLOAT_EQ(badge().color().a, 0.6f) << when << ": the designed alpha, not 1";
        EXPECT_FLOAT_EQ(badge().color().r, 1) << when << ": the colour itself is kept";
        EXPECT_FLOAT_EQ(title().color().a, 1) << when;
        EXPECT_FLOAT_EQ(badgeScale(), 2) << when;
    }
};

TEST_F(PanelBehaviourTest, OpensFromHalfSizeAndAlphaZeroToTheDesignedStateInOpenTime) {
    win().setActive(true);
    // Checked before a frame has passed: the start state must be set by the enabling itself, or
    // the finished panel would flash up for one frame.
    expectStartState("when enabled");
    // Opening takes half a second, 30 frames. The checks fall at frame 15, at 15 + 14 = 29 and at
    // 31, one on either side of the end.
    frames(15);
    expectClosed("half-way");
    EXPECT_GT(badge().color().a, 0);
    EXPECT_LT(badge().color().a, 0.6f);
    EXPECT_GT(badgeScale(), 1);
    frames(14);
    expectClosed("just before openTime");
    frames(2);
    expectOpen("after openTime");
    auto* behaviour = win().getComponent<PanelBehaviour>();
    // The badge comes first and the title second. The background's alpha is not in this list but
    // held apart in panelAlpha.
    ASSERT_EQ(behaviour->initialAlphas.size(), 2u) << "one entry per image and label";
    EXPECT_FLOAT_EQ(behaviour->initialAlphas[0], 0.6f);
    EXPECT_FLOAT_EQ(behaviour->panelAlpha, 0.8f);
}

TEST_F(PanelBehaviourTest, EveryEnablingRepeatsTheSameOpening) {
    win().setActive(true);
    frames(40);
    win().setActive(false);
    // The first opening has finished, so alphas and scales stand at their full values and must be
    // set back again.
    win().setActive(true);
    expectStartState("enabled a second time");
    frames(31);
    expectOpen("second opening");

    // Enabled again in the middle of an opening: it starts over and still ends at the designed state.
    win().setActive(false);
    win().setActive(true);
    // Ten frames leave alphas and scales part of the way. If the second enabling took these as the
    // designed values, the panel would end too small and too faint.
    frames(10);
    win().setActive(false);
    win().setActive(true);
    expectStartState("restarted mid-opening");
    // By now 35 frames have passed since the interrupted opening began, beyond its 30, but 25 in
    // the new one. A leftover timer would have shown the button already.
    frames(25);
    expectClosed("the first opening's end does not open the restarted one early");
    // 25 + 6 = 31 frames, counted from the restart.
    frames(6);
    expectOpen("restarted opening");
}

TEST_F(PanelBehaviourTest, APanelWithNoElementsStillFadesInAndShowsItsButton) {
    engine::SceneObject& bare = object("Canvas/Bare");
    // This panel lists no images or texts, so its fade and button cannot hang on the work done for
    // the elements.
    bare.setActive(true);
    EXPECT_FALSE(object("Canvas/Bare/Next").activeSelf());
    frames(15);
    // Half of the designed 0.5, with a range from 0.1 to 0.4: the check is that the fade is under
    // way, not what curve it follows.
    EXPECT_NEAR(bare.getComponent<engine::Image>()->color().a, 0.25f, 0.15f);
    frames(16);
    EXPECT_TRUE(object("Canvas/Bare/Next").activeSelf());
    EXPECT_FLOAT_EQ(bare.getComponent<engine::Image>()->color().a, 0.5f);
}

}  // namespace
