// Layout of UI elements in pixels, the Transform as the truth of where an element is, and sliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/timing/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"
#include "ui_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Compares each axis to a thousandth of a pixel, since layout multiplies by float scales. A miss
// is reported with its label and the test goes on, so one run shows which of several positions are
// off.
void expectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

class UiLayoutTest : public uitest::UiFixture {
protected:
    // Dereferences without a check, so the path must name an object that has a UiRect.
    engine::UiRect& rectOf(const std::string& path) { return *object(path).getComponent<engine::UiRect>(); }
};

TEST_F(UiLayoutTest, ScreenCanvasScaleFitsTheReferenceResolution) {
    auto err = loadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    ASSERT_FALSE(err) << *err;
    auto& canvas = *object("Canvas").getComponent<engine::Canvas>();
    using Mode = engine::CanvasScreenMatch;
    struct Case {
        Vector2 screen, reference;
        float match, scale;
        Mode mode = Mode::MatchWidthOrHeight;
    };
    // For 540 x 1200 the ratios to the reference are 0.5 by width and 0.625 by height. Match 0
    // takes the first, 1 the second, and 0.5 their geometric mean, about 0.559, not the plain
    // average 0.5625. An empty reference gives 1 instead of a division by zero. In the Expand and
    // Shrink rows with a reference, match is set to the axis that would give the wrong answer,
    // which shows that these modes ignore it.
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}, 0, 1},
        {{540, 960}, {1080, 1920}, 0, 0.5f},
        {{540, 1200}, {1080, 1920}, 1, 0.625f},
        {{540, 1200}, {1080, 1920}, 0.5f, std::sqrt(0.5f * 0.625f)},
        {{540, 1200}, {0, 0}, 0, 1},
        // Expand fits the whole reference: a tall phone by its width, a wide tablet by its height.
        {{390, 844}, {1080, 1920}, 1, 390.0f / 1080, Mode::Expand},
        {{768, 1024}, {1080, 1920}, 0, 1024.0f / 1920, Mode::Expand},
        {{768, 1024}, {1080, 1920}, 1, 768.0f / 1080, Mode::Shrink},
        {{768, 1024}, {0, 0}, 0, 1, Mode::Expand},
    };
    for (const Case& c : cases) {
        canvas.referenceResolution = c.reference;
        canvas.matchWidthOrHeight = c.match;
        canvas.screenMatchMode = c.mode;
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-5f);
        app->input().setScreenSize(c.screen);
        // The frame lets the layout write the new scale into the canvas's Transform. Its z stays
        // 1, as the scale belongs to the two screen axes.
        frameWith({});
        EXPECT_EQ(object("Canvas").transform().localScale(), (Vector3{canvas.scaleFactor(c.screen), canvas.scaleFactor(c.screen), 1}));
    }
}

TEST(SafeAreaRectTest, IsTheScreenLessItsInsetsAndNeverCollapses) {
    using engine::ScreenInsets;
    using engine::UiLocalRect;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector2 screen;
        ScreenInsets insets;  // top, right, bottom, left
        UiLocalRect want;
    };
    // y runs upwards, so the bottom inset raises min.y and the top one lowers max.y: 844 - 47 =
    // 797 over a floor of 34. Insets of 500 and 400 exceed the height of 844, so both vertical
    // ones go while the left 20 stays. In the last row 60 + 40 uses up the width of 100 exactly,
    // and a width of zero counts as no room too.
    const Case cases[] = {
        {{390, 844}, {}, {{0, 0}, {390, 844}}},
        // A notched phone upright, and turned with the notch on the left.
        {{390, 844}, {47, 0, 34, 0}, {{0, 34}, {390, 797}}},
        {{844, 390}, {0, 47, 21, 47}, {{47, 21}, {797, 390}}},
        // Nonsense from a platform: negative and non-numbers count as 0 ...
        {{390, 844}, {-5, nan, inf, 10}, {{10, 0}, {390, 844}}},
        // ... and insets that leave no room on an axis are dropped on that axis only.
        {{390, 844}, {500, 0, 400, 20}, {{20, 0}, {390, 844}}},
        {{100, 100}, {10, 60, 10, 40}, {{0, 10}, {100, 90}}},
    };
    for (const Case& c : cases) {
        UiLocalRect got = engine::safeAreaRect(c.screen, c.insets);
        EXPECT_EQ(got, c.want) << c.screen.x << "x" << c.screen.y << " insets " << c.insets.top << "/" << c.insets.right << "/"
                               << c.insets.bottom << "/" << c.insets.left << ": [" << got.min.x << ", " << got.min.y << " .. "
                               << got.max.x << ", " << got.max.y << "]";
    }
}

TEST_F(UiLayoutTest, CanvasesLayOutInTheSafeAreaUnlessTheyCoverTheScreen) {
    // A 390 x 844 phone with a notch (47 px) and a home indicator (34 px); one canvas unit is half a
    // pixel upright and turned, so that units are not pixels. The HUD's corner element sits below the notch and its
    // bottom bar above the indicator; the tint layer covers everything.
    auto err = loadScene(R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas", "referenceResolution": [780, 1688], "matchWidthOrHeight": 0.5}], "children": [
            {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                               "anchoredPosition": [-20, -20], "sizeDelta": [200, 100]}, {"type": "Image"}]},
            {"name": "Bar", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                            "sizeDelta": [0, 60]}, {"type": "Image"}]}]},
        {"name": "Tint", "components": [{"type": "Canvas", "referenceResolution": [780, 1688], "matchWidthOrHeight": 0.5, "safeArea": false}], "children": [
            {"name": "Fill", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                            {"type": "Image"}]}]}]})",
                         {390, 844});
    ASSERT_FALSE(err) << *err;
    // worldCorners() has the bottom left at index 0 and the top right at index 2, in screen pixels
    // here.
    auto corners = [&](const std::string& path) { return rectOf(path).worldCorners(); };
    // The pivot is the element's top right corner, so its position is that corner: 20 units at
    // half scale are 10 px, from (390, 844) to (380, 834).
    expectNear(object("Hud/Corner").transform().position(), {380, 834, 0}, "no insets: 10 px in from the top right");
    // The values are top, right, bottom, left. The frame after them lets the layout take them in
    // before the positions are read.
    app->input().setSafeArea({47, 0, 34, 0});
    frameWith({});
    expectNear(object("Hud/Corner").transform().position(), {380, 787, 0}, "10 px below the notch");
    // The insets shrink the rectangle that the anchors refer to; the element's own offset must
    // stay as authored, or it would drift with each change of the insets.
    EXPECT_EQ(rectOf("Hud/Corner").anchoredPosition(), (Vector2{-20, -20}));
    expectNear(corners("Hud/Bar")[0], {0, 34, 0}, "the bar's bottom left, on the home indicator's edge");
    // The bar is 60 units high, 30 px, so it spans 34 to 64 and its full width, as the upright
    // phone has no side insets.
    expectNear(corners("Hud/Bar")[2], {390, 64, 0}, "its top right");
    expectNear(corners("Tint/Fill")[0], {0, 0, 0}, "the tint's bottom left");
    expectNear(corners("Tint/Fill")[2], {390, 844, 0}, "its top right");
    // The canvas itself stays at the screen's origin: world positions are still screen pixels.
    expectNear(object("Hud").transform().position(), {0, 0, 0}, "the canvas's origin");
    // Turned: the notch on the left, the indicator at the bottom.
    app->input().setScreenSize({844, 390});
    // Turned, the ratios are 844 / 780 and 390 / 1688. Their product is 0.25, so a match of 0.5
    // gives its root, again a scale of 0.5, and the pixel offsets stay the same as upright.
    app->input().setSafeArea({0, 47, 21, 47});
    frameWith({});
    // 844 - 47 - 10 = 787 across; there is no top inset, so 390 - 10 = 380 up.
    expectNear(object("Hud/Corner").transform().position(), {787, 380, 0}, "turned: 10 px in from the right inset");
    expectNear(corners("Hud/Bar")[0], {47, 21, 0}, "turned: the bar between the insets");
    expectNear(corners("Hud/Bar")[2], {797, 51, 0}, "turned: its top right");
    app->input().setSafeArea({});
    frameWith({});
    expectNear(object("Hud/Corner").transform().position(), {834, 380, 0}, "insets gone: back at the corner");
}

TEST_F(UiLayoutTest, AnchoredElementsArePlacedInPixelsAndFollowTheScreen) {
    // Half the reference resolution: one canvas unit is half a pixel.
    auto err = loadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                           "anchoredPosition": [-20, -20], "sizeDelta": [200, 100]}, {"type": "Image"}]}]}]})",
                         {540, 960});
    ASSERT_FALSE(err) << *err;
    engine::SceneObject& corner = object("Canvas/Corner");
    engine::UiRect& rect = rectOf("Canvas/Corner");
    expectNear(corner.transform().position(), {530, 950, 0}, "the pivot, 10 px in from the top right");
    auto corners = rect.worldCorners();
    // 200 x 100 units are 100 x 50 px, measured back from the pivot at (530, 950).
    expectNear(corners[0], {430, 900, 0}, "bottom left");
    expectNear(corners[2], {530, 950, 0}, "top right");
    EXPECT_EQ(nameAt(480, 925), "Corner");

    // The width is unchanged and the scale follows it here, so the scale stays 0.5 and the gap to
    // the new top edge is still 10 px: 1200 - 10 = 1190.
    app->input().setScreenSize({540, 1200});
    frameWith({});
    expectNear(corner.transform().position(), {530, 1190, 0}, "a taller screen: still at the top right");
    EXPECT_EQ(rect.anchoredPosition(), (Vector2{-20, -20}));

    // The layout has to tell a move made through the Transform from a stale position. If it placed
    // the element from its old offset in the next frame, the move would be lost.
    corner.transform().setPosition({100, 100, 0});
    frameWith({});
    expectNear(corner.transform().position(), {100, 100, 0}, "a move by the Transform stands");
    // 200 canvas units from the left and bottom; the anchor point is (1080, 2400).
    EXPECT_EQ(rect.typeInfo().dumpFields(rect)["anchoredPosition"], (engine::Json::array({-880.0f, -2200.0f})));

    auto editErr = app->editField(rect, "anchoredPosition", engine::Json::array({-20, -20}));
    ASSERT_FALSE(editErr) << *editErr;
    // No frame runs between the edit and this check, so the edit itself must bring the position up
    // to date.
    expectNear(corner.transform().position(), {530, 1190, 0}, "an edit places it again");
}

TEST_F(UiLayoutTest, NestedElementsFollowTheScreenThroughPlainObjectsAndInnerCanvases) {
    // Panel (stretched, 50 in from every edge) > Group (no UiRect: passes the panel's rectangle on)
    // > Inner (a canvas below the canvas, stretched 10 in) > Leaf (top right, 10 in).
    auto err = loadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100]}],
         "children": [{"name": "Group", "children": [
            {"name": "Inner", "components": [{"type": "Canvas", "sortingOrder": 5},
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}],
             "children": [{"name": "Leaf", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
                "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]}]}]}]})");
    ASSERT_FALSE(err) << *err;
    engine::SceneObject& leaf = object("Canvas/Panel/Group/Inner/Leaf");
    // A sizeDelta of -100 on a stretched element takes 50 from each side. The insets add up along
    // the chain: 1080 - 50 - 10 - 10 = 1010 and 1920 - 70 = 1850.
    expectNear(leaf.transform().position(), {1010, 1850, 0}, "1080 x 1920");
    EXPECT_EQ(nameAt(1000, 1840), "Leaf");
    app->input().setScreenSize({1080, 2400});
    frameWith({});
    expectNear(leaf.transform().position(), {1010, 2330, 0}, "a taller screen");
    auto corners = rectOf("Canvas/Panel/Group/Inner").worldCorners();
    expectNear(corners[0], {60, 60, 0}, "the inner canvas's bottom left");
    expectNear(corners[2], {1020, 2340, 0}, "its top right");
    // The screen changes back while the group is inactive. Its elements must not keep the
    // positions of the 2400 px screen, and the leaf is read right after activation, with no frame
    // in between.
    object("Canvas/Panel/Group").setActive(false);
    app->input().setScreenSize({1080, 1920});
    frameWith({});
    object("Canvas/Panel/Group").setActive(true);
    expectNear(leaf.transform().position(), {1010, 1850, 0}, "laid out again when it comes back");
}

TEST_F(UiLayoutTest, FlyingSpriteMovesInPixelsByItsTransform) {
    // A world-space money bundle whose child is a UI sprite, flown to a label of the screen canvas.
    writeTemplate("money-sprite", R"({"name": "Money", "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
        "children": [{"name": "Sprite", "components": [{"type": "UiRect", "sizeDelta": [60, 60]}, {"type": "Image"}]}]})");
    auto err = loadScene(R"({"objects": [
        {"name": "Owner", "components": [{"type": "Pad"}]},
        {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
            {"name": "TotalSprite", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                                    "anchoredPosition": [100, -100], "sizeDelta": [80, 80]}, {"type": "Image"}]},
            {"name": "InGamePanel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}
        ]}]})",
                         {540, 960});
    ASSERT_FALSE(err) << *err;
    Vector3 target = object("Ui/TotalSprite").transform().position();
    expectNear(target, {50, 910, 0}, "(100, 1820) canvas units at half scale");

    std::string error;
    engine::SceneObject* proto = app->assets().templateRoot("money-sprite", error);
    ASSERT_TRUE(proto) << error;
    engine::SceneObject& copy = engine::instantiate(*proto, Vector3{3, 1, 40});
    engine::SceneObject& sprite = *copy.child(0);
    // The position is set last, after the new parent and the local scale, so that it stands as
    // given in pixels. With a local scale of 1 the sprite takes on the screen canvas's 0.5, which
    // is why its 60 units measure 30 px below.
    sprite.transform().setParent(&object("Ui/InGamePanel").transform(), false);
    sprite.transform().setLocalScale({1, 1, 1});
    sprite.transform().setPosition({200, 300, 0});
    engine::layoutUi(world());
    expectNear(sprite.transform().position(), {200, 300, 0}, "layout leaves a re-parented, moved element where it was put");
    auto corners = sprite.getComponent<engine::UiRect>()->worldCorners();
    EXPECT_NEAR(corners[2].x - corners[0].x, 30, 1e-3f) << "60 canvas units are 30 pixels";

    engine::tween::move(*object("Owner").getComponent<uitest::Pad>(), sprite, target, 0.5f);
    // 40 frames outlast the half second as long as each is longer than 12.5 ms; the end position
    // is compared, not the path.
    for (int i = 0; i < 40; ++i) frameWith({});
    expectNear(sprite.transform().position(), target, "the move tween ends on the label");
    // Both sprites cover this point. InGamePanel comes after TotalSprite among the canvas's
    // children, so what hangs below the panel is hit first.
    EXPECT_EQ(nameAt(50, 910), "Sprite") << "the last child of the panel is drawn above the label";
}

TEST_F(UiLayoutTest, TemplateCopiesAnchorToWhereTheyAreUnlessPlacedByPosition) {
    // Must come before loadScene(), which starts the app and with it the asset index.
    writeTemplate("bar", R"({"name": "Bar", "components": [{"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                                            "anchoredPosition": [150, 0], "sizeDelta": [200, 50]}],
        "children": [{"name": "Tip", "components": [{"type": "UiRect", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                                                      "anchoredPosition": [0, 0], "sizeDelta": [10, 10]}]}]})");
    auto err = loadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"template": "bar"},
        {"template": "bar", "name": "Wide", "components": [{"type": "UiRect", "sizeDelta": [600, 50]}]}]}]})");
    ASSERT_FALSE(err) << *err;
    expectNear(object("Canvas/Bar").transform().position(), {150, 960, 0}, "150 from the left edge");
    // The bar is 200 wide around x = 150, so its right end is at 250. The 600 wide copy ends at
    // 150 + 300 = 450, which holds only if the override is applied before the tip is anchored.
    expectNear(object("Canvas/Bar/Tip").transform().position(), {250, 960, 0}, "at the bar's right end");
    expectNear(object("Canvas/Wide/Tip").transform().position(), {450, 960, 0}, "the override's width is anchored to");

    std::string error;
    engine::SceneObject* proto = app->assets().templateRoot("bar", error);
    ASSERT_TRUE(proto) << error;
    engine::SceneObject& canvas = object("Canvas");
    // These two differ in the position argument alone: std::nullopt leaves the template's
    // anchoring in charge, a value overrides it.
    engine::SceneObject& anchored = engine::instantiate(*proto, std::nullopt, std::nullopt, &canvas);
    engine::SceneObject& placed = engine::instantiate(*proto, Vector3{700, 300, 0}, std::nullopt, &canvas);
    frameWith({});
    expectNear(anchored.transform().position(), {150, 960, 0}, "no position given: anchored");
    expectNear(placed.transform().position(), {700, 300, 0}, "a position given to instantiate wins");
    // 700 plus half of the 200 width: the children are laid out from where the copy was put, not
    // from where its anchors would have had it.
    expectNear(placed.child(0)->transform().position(), {800, 300, 0}, "its tip still at its right end");

    // A copy of a live element keeps following its own parent's rectangle.
    engine::SceneObject& wider = engine::instantiate(object("Canvas/Wide"), std::nullopt, std::nullopt, &canvas);
    // The copy's offset stays 150, so half of the new width puts its right end at 150 + 400 = 550.
    // A tip still tied to the source's rectangle would stay at 450.
    wider.getComponent<engine::UiRect>()->setSizeDelta({800, 50});
    frameWith({});
    expectNear(wider.child(0)->transform().position(), {550, 960, 0}, "the tip moves to the new right end");
}

TEST_F(UiLayoutTest, SliderClampsItsValueAndStretchesItsFill) {
    auto err = loadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "UiRect", "sizeDelta": [400, 40]}, {"type": "Slider", "value": 5, "fillRect": "#fill"}],
         "children": [{"id": "fill", "name": "Fill", "components": [
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            {"type": "Image"}]}]}]}]})");
    ASSERT_FALSE(err) << *err;
    auto& slider = *object("Canvas/Bar").getComponent<engine::Slider>();
    EXPECT_EQ(slider.value(), 1) << "the file's value is clamped when the slider is created";
    auto fillSpan = [&] {
        auto c = rectOf("Canvas/Bar/Fill").worldCorners();
        return Vector2{c[0].x, c[2].x};
    };
    // The bar is 400 wide and centred on a 1080 px screen, so it runs from 540 - 200 to 540 + 200,
    // and a value of 1 fills it.
    EXPECT_EQ(fillSpan(), (Vector2{340, 740}));
    slider.setValue(0.25f);
    // 340 + 0.25 * 400 = 440, read without a frame in between: setting the value stretches the
    // fill at once.
    EXPECT_EQ(fillSpan(), (Vector2{340, 440})) << "a quarter of the bar, from its left end";

    struct Case {
        float min, max;
        bool whole;
        float input, value, normalized;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Whole numbers round 3.6 to 4, which is 0.4 of 0..10. A reversed range is allowed: for 1..0
    // the value 0.25 lies (0.25 - 1) / (0 - 1) = 0.75 along it. A non-number ends as 0 in the
    // range 0..1, and an empty range such as 2..2 gives 0 instead of dividing by its zero width.
    const Case cases[] = {
        {0, 1, false, 1.5f, 1, 1},     {0, 1, false, -2, 0, 0},        {0, 10, true, 3.6f, 4, 0.4f},
        {0, 10, true, 12, 10, 1},      {1, 0, false, 0.25f, 0.25f, 0.75f}, {0, 1, false, nan, 0, 0},
        {2, 2, false, 5, 2, 0},
    };
    for (const Case& c : cases) {
        slider.setMinValue(c.min);
        slider.setMaxValue(c.max);
        slider.setWholeNumbers(c.whole);
        // Set after the range and the rounding, because changing the range can re-clamp the value
        // left over from the case before.
        slider.setValue(c.input);
        EXPECT_EQ(slider.value(), c.value) << c.min << ".." << c.max << " set " << c.input;
        EXPECT_NEAR(slider.normalizedValue(), c.normalized, 1e-6f) << c.min << ".." << c.max << " set " << c.input;
    }
    // The last case leaves the range at 2..2, so 0..1 is put back before 0.8 is set; otherwise
    // that value would be clamped to 2.
    slider.setMinValue(0);
    slider.setMaxValue(1);
    slider.setWholeNumbers(false);
    slider.setValue(0.8f);
    slider.setMaxValue(0.5f);
    EXPECT_EQ(slider.value(), 0.5f) << "a smaller range re-clamps the value";
}

}  // namespace
