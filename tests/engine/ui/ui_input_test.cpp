// Pointer routing to the topmost touch-accepting element, and the scene-file bindings it runs.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace {

using uitest::padBinding;
using V = std::vector<std::string>;

// An element that reports its own down, up and click through a Pad labelled with its name.
std::string element(const std::string& name, const std::string& rect, const std::string& children = "") {
    // The bindings find the Pad by id, and the object below gets its name as its id, so a name may
    // be used once per scene. Its Pad is also labelled with the name, which is why a tap on A is
    // recorded as "A.down", "A.up" and "A.click".
    std::string bindings = R"("onPointerDown": [)" + padBinding(name, "TouchDown") + R"(], "onPointerUp": [)" +
                           padBinding(name, "TouchUp") + R"(], "onClick": [)" + padBinding(name, "Clicked") + "]";
    // rect is a bare list of fields that goes behind a comma, so it must hold at least one field
    // or the JSON breaks. children is a comma-separated list of objects; left empty, it gives an
    // empty array.
    return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "components": [{"type": "Pad", "label": ")" + name +
           R"("}, {"type": "UiRect", )" + rect + R"(}, {"type": "Image", )" + bindings + R"(}], "children": [)" + children + "]}";
}

// Screen and reference resolution are both 1080 x 1920: canvas units are pixels.
//   Front (sortingOrder 1, first in the file): Popup 340..740 x 760..1160.
//   Back: Panel, the whole screen; below it A (x 140..340), then B (x 190..390) with its child Dot
//   (x 270..310), all around y = 960.
const std::string kLayers = R"({"objects": [
    {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [)" +
                            element("Popup", R"("sizeDelta": [400, 400])") + R"(]},
    {"name": "Back", "components": [{"type": "Canvas"}], "children": [)" +
                            element("Panel", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                                    element("A", R"("anchoredPosition": [-300, 0], "sizeDelta": [200, 200])") + "," +
                                        element("B", R"("anchoredPosition": [-250, 0], "sizeDelta": [200, 200])",
                                                element("Dot", R"("sizeDelta": [40, 40])"))) +
                            R"(]}
]})";

class UiInputTest : public uitest::UiFixture {};

// Lookup alone: nameAt is asked for points and no pointer event is sent, so a failure here lies in
// the hit order and not in the dispatch of bindings.
TEST_F(UiInputTest, TopmostTouchAcceptingElementIsFound) {
    auto err = loadScene(kLayers);
    ASSERT_FALSE(err) << *err;
    struct Case {
        float x, y;
        const char* expected;
        const char* why;
    };
    // The points sit where rectangles overlap. A is centred on 540 - 300 = 240 and spans 140..340;
    // B is centred on 290 and spans 190..390. So x = 200 is inside both, and x = 290 is inside A,
    // B and Dot at once. Panel lies under all of these points except the one off the screen.
    const Case cases[] = {
        {540, 960, "Popup", "the canvas of higher sorting order is on top, whatever the file order"},
        {160, 960, "A", "only A is there"},
        {200, 960, "B", "a later sibling is drawn above an earlier one"},
        {290, 960, "Dot", "a child is drawn above its parent"},
        {900, 300, "Panel", "only the panel is there"},
        {1080, 1920, "Panel", "edges belong to the rectangle"},
        {-10, 960, "none", "off the screen"},
    };
    for (const Case& c : cases) EXPECT_EQ(nameAt(c.x, c.y), c.expected) << c.why;
}

// Four separate switches must take an element out of the hit test: a flag of the image, the
// object's active state, the image's enabled state, and the enabled state of the canvas above it.
// Popup and Panel overlap at (540, 960), so Panel has to take over there.
TEST_F(UiInputTest, PointerFallsThroughElementsThatDoNotAcceptTouches) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; what they change
        // is reached from the Popup object they are given, the canvas through its parent.
        void (*turnOff)(engine::SceneObject& popup);
    };
    const Case cases[] = {
        {"raycastTarget off", [](engine::SceneObject& p) { p.getComponent<engine::Image>()->raycastTarget = false; }},
        {"object inactive", [](engine::SceneObject& p) { p.setActive(false); }},
        {"image disabled", [](engine::SceneObject& p) { p.getComponent<engine::Image>()->setEnabled(false); }},
        {"canvas disabled", [](engine::SceneObject& p) { p.parent()->getComponent<engine::Canvas>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // The scene is loaded afresh for each case, so a switch turned off by one case can't hide
        // Popup in the next.
        auto err = loadScene(kLayers);
        ASSERT_FALSE(err) << *err;
        // Confirms that Popup was on top to begin with; otherwise finding Panel afterwards would
        // prove nothing about the switch.
        ASSERT_EQ(nameAt(540, 960), "Popup");
        c.turnOff(object("Front/Popup"));
        // No frame runs between the switch and this lookup, so the hit test has to read the
        // current state and not one remembered from the last frame.
        EXPECT_EQ(nameAt(540, 960), "Panel") << c.what;
        // takeCalls hands over the recorded calls and empties the record, so the comparison below
        // sees this tap alone.
        takeCalls();
        frameWith({down(540, 960), up(540, 960)});
        EXPECT_EQ(takeCalls(), (V{"Panel.down", "Panel.up", "Panel.click"})) << c.what;
    }
}

// The steps share one scene and build on each other. What they pin down is that the up follows the
// element pressed, while a click also needs the release to be over that element.
TEST_F(UiInputTest, PointerUpGoesToTheElementThatTookTheDown) {
    auto err = loadScene(kLayers);
    ASSERT_FALSE(err) << *err;

    frameWith({down(160, 960)});
    EXPECT_EQ(takeCalls(), V{"A.down"});
    // The pressed element is kept between frames, which is how a release in a later frame can find
    // it.
    EXPECT_EQ(ui->pressed(), &object("Back/Panel/A"));
    // (600, 300) is over Panel, which has bindings for up and click as well. It gets neither,
    // because the press did not begin there.
    frameWith({move(600, 300)});
    frameWith({up(600, 300)});
    EXPECT_EQ(takeCalls(), V{"A.up"}) << "released off A: A gets its up, nobody a click";

    // The pointer moves 10 px both ways but stays on A: x = 170 is past A's left edge at 140 and
    // short of B's at 190. Movement inside the element doesn't cancel the click.
    frameWith({down(160, 960)});
    frameWith({move(170, 950), up(170, 950)});
    EXPECT_EQ(takeCalls(), (V{"A.down", "A.up", "A.click"}));

    frameWith({down(290, 960), up(290, 960)});
    EXPECT_EQ(takeCalls(), (V{"Dot.down", "Dot.up", "Dot.click"})) << "a tap within one frame";

    // Turning touch acceptance off during a press (the game's touch panel when the run stops): the
    // release still reaches the element that was pressed.
    frameWith({down(900, 300)});
    // With the flag off, nothing at (900, 300) accepts the pointer at release time. That is why
    // the up arrives but no click follows it.
    object("Back/Panel").getComponent<engine::Image>()->raycastTarget = false;
    frameWith({up(900, 300)});
    EXPECT_EQ(takeCalls(), (V{"Panel.down", "Panel.up"}));

    // Panel still refuses touches from the step before, so once A is inactive nothing is left
    // under the pointer at (160, 960). The release must still clear the pressed element.
    frameWith({down(160, 960)});
    object("Back/Panel/A").setActive(false);
    frameWith({up(160, 960)});
    EXPECT_EQ(takeCalls(), V{"A.down"}) << "a deactivated element gets no up";
    EXPECT_EQ(ui->pressed(), nullptr);
}

// Hit testing and event handling are separate steps: the topmost image takes the pointer, then the
// event climbs from it through its parents to an element that has bindings or a button.
TEST_F(UiInputTest, EventsBubbleToTheNearestElementWithBindingsAndButtonsCanRefuse) {
    // The three images share the centre: Under spans 240..840 x 660..1260, Buy 390..690 x
    // 910..1010 and Icon 515..565 x 935..985. Under binds the down and Buy the click, so a
    // recorded "shop.down" would show that the pointer had leaked through to Under.
    auto err = loadScene(R"({"objects": [
        {"id": "shop", "name": "Shop", "components": [{"type": "Pad", "label": "shop"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Under", "components": [{"type": "UiRect", "sizeDelta": [600, 600]},
                {"type": "Image", "onPointerDown": [)" + padBinding("shop", "TouchDown") + R"(]}]},
            {"name": "Buy", "components": [{"type": "UiRect", "sizeDelta": [300, 100]}, {"type": "Image"},
                {"type": "Button", "onClick": [)" + padBinding("shop", "Clicked") + R"(]}],
             "children": [{"name": "Icon", "components": [{"type": "UiRect", "sizeDelta": [50, 50]}, {"type": "Image"}]}]}
        ]}]})");
    ASSERT_FALSE(err) << *err;
    // Icon has no bindings of its own, yet it is the element hit. The test depends on this, since
    // the click has to travel from Icon up to Buy.
    ASSERT_EQ(nameAt(540, 960), "Icon");
    frameWith({down(540, 960), up(540, 960)});
    EXPECT_EQ(takeCalls(), V{"shop.click"}) << "the icon presses its button; the image below is not pressed";

    // The empty result below covers two things: Buy runs no click, and Under runs no down. A
    // refusing button ends the event instead of passing it on.
    object("Canvas/Buy").getComponent<engine::Button>()->interactable = false;
    frameWith({down(540, 960), up(540, 960)});
    EXPECT_EQ(takeCalls(), V{}) << "a button that is not interactable still takes the pointer";
}

// The image hit at the press can vanish while the button that handles it lives on. The cases tell
// apart the loss of the icon, which changes nothing for the button, and the loss of the button
// itself.
TEST_F(UiInputTest, ReleaseReachesTheButtonWhoseIconWentAwayDuringThePress) {
    // The Pad's id is "shop" but its label is "buy": bindings use the id, the recorded calls use
    // the label. Buy spans x 390..690, so a release at 540 is on it and one at 900 is off it.
    const std::string scene = R"({"objects": [
        {"id": "shop", "name": "Shop", "components": [{"type": "Pad", "label": "buy"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Buy", "components": [{"type": "UiRect", "sizeDelta": [300, 100]}, {"type": "Image"},
                {"type": "Button", "onPointerDown": [)" + padBinding("shop", "TouchDown") + R"(],
                 "onPointerUp": [)" + padBinding("shop", "TouchUp") + R"(], "onClick": [)" + padBinding("shop", "Clicked") + R"(]}],
             "children": [{"name": "Icon", "components": [{"type": "UiRect", "sizeDelta": [50, 50]}, {"type": "Image"}]}]}
        ]}]})";
    struct Case {
        const char* what;
        void (*duringPress)(engine::SceneObject& icon);
        float releaseX;
        V expected;
    };
    const Case cases[] = {
        {"icon destroyed", [](engine::SceneObject& icon) { engine::destroy(icon); }, 540,
         V{"buy.down", "buy.up", "buy.click"}},
        {"icon hidden", [](engine::SceneObject& icon) { icon.setActive(false); }, 540, V{"buy.down", "buy.up", "buy.click"}},
        {"icon destroyed, released off the button", [](engine::SceneObject& icon) { engine::destroy(icon); }, 900,
         V{"buy.down", "buy.up"}},
        {"button hidden", [](engine::SceneObject& icon) { icon.parent()->setActive(false); }, 540, V{"buy.down"}},
    };
    for (const Case& c : cases) {
        auto err = loadScene(scene);
        ASSERT_FALSE(err) << *err;
        ASSERT_EQ(nameAt(540, 960), "Icon");
        frameWith({down(540, 960)});
        // The icon is looked up after each load, because the load and the destroying cases leave
        // no earlier reference usable.
        c.duringPress(object("Canvas/Buy/Icon"));
        // A frame without events lets the destruction finish before the release arrives, so the
        // release can't lean on an icon that still exists.
        frameWith({});
        frameWith({up(c.releaseX, 960)});
        EXPECT_EQ(takeCalls(), c.expected) << c.what;
        EXPECT_EQ(ui->pressed(), nullptr) << c.what;
    }
}

// One event may hold several bindings, run in the order they are listed. A target that has been
// destroyed is passed over without stopping those behind it.
TEST_F(UiInputTest, BindingsCallOperationsOfOtherObjectsInOrderAndNothingOnceTheyAreGone) {
    // The game's touch surface: press and release go to the run controller and the drag controller.
    auto err = loadScene(R"({"objects": [
        {"id": "game", "name": "Game", "components": [{"type": "Pad", "label": "game"}]},
        {"id": "drag", "name": "Drag", "components": [{"type": "Pad", "label": "drag", "enabled": false}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "TouchPanel", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#00000000",
                 "onPointerDown": [)" + padBinding("game", "TouchDown") + "," + padBinding("drag", "TouchDown") + R"(],
                 "onPointerUp": [)" + padBinding("game", "TouchUp") + "," + padBinding("drag", "TouchUp") + R"(]}]}
        ]}]})");
    ASSERT_FALSE(err) << *err;
    // TouchPanel fills the screen, so (100, 100) and (500, 1500) are both on it. An image with an
    // all-zero colour takes the pointer like another, and as no onClick is bound, the release adds
    // just the two ups.
    frameWith({down(100, 100)});
    frameWith({up(500, 1500)});
    EXPECT_EQ(takeCalls(), (V{"game.down", "drag.down", "game.up", "drag.up"})) << "a disabled target is still called";

    engine::destroy(object("Game"));
    // This frame completes the destruction. The log is cleared after it, so what the log holds at
    // the end can come from the dispatch alone.
    frameWith({});
    engine::Log::clear();
    frameWith({down(100, 100), up(100, 100)});
    EXPECT_EQ(takeCalls(), (V{"drag.down", "drag.up"}));
    // Skipping the missing target is silent: it leaves no log entry.
    EXPECT_TRUE(engine::Log::entries().empty());
}

// A "#self" binding in a template has to end at the Pad of the copy it sits in. Changing the label
// per copy makes the answering Pad visible: "template.click" would mean that the binding still
// pointed at the template.
TEST_F(UiInputTest, TemplateCopiesBindToTheirOwnComponents) {
    writeTemplate("buy-button", R"({"id": "self", "name": "BuyButton", "components": [
        {"type": "Pad", "label": "template"}, {"type": "UiRect", "sizeDelta": [100, 100]},
        {"type": "Image", "onClick": [{"target": "#self", "component": "Pad", "operation": "Clicked"}]}]})");
    auto err = loadScene(R"({"objects": [{"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"template": "buy-button", "position": [200, 200, 0], "components": [{"type": "Pad", "label": "scene"}]}]}]})");
    ASSERT_FALSE(err) << *err;
    frameWith({down(200, 200), up(200, 200)});
    EXPECT_EQ(takeCalls(), V{"scene.click"});

    std::string error;
    engine::SceneObject* proto = app->assets().templateRoot("buy-button", error);
    ASSERT_TRUE(proto) << error;
    engine::SceneObject& copy = engine::instantiate(*proto, std::nullopt, std::nullopt, &object("Canvas"));
    copy.getComponent<uitest::Pad>()->label = "copy";
    // (700, 700) is far from the first copy at (200, 200). The rectangles are 100 units wide, so
    // the tap can't reach both.
    copy.transform().setPosition({700, 700, 0});
    frameWith({down(700, 700), up(700, 700)});
    EXPECT_EQ(takeCalls(), V{"copy.click"});
    // Dumping gives the target as a path to the copy, built from "/" and copy.path(), and not as
    // the "#self" the template was written with.
    engine::Json dumped = copy.getComponent<engine::Image>()->typeInfo().dumpFields(*copy.getComponent<engine::Image>());
    EXPECT_EQ(dumped["onClick"],
              (engine::Json::array({{{"target", "/" + copy.path()}, {"component", "Pad"}, {"operation", "Clicked"}}})));
}

TEST_F(UiInputTest, BindingErrorsNameThePlaceAndTheProblem) {
    struct Case {
        std::string binding;
        std::string at;  // below /objects/2/components/1/onClick/0
        std::string message;
    };
    // An error points at the key that is at fault. Where a key is missing there is none to point
    // at, so the place is the binding itself and the suffix is empty, as it is for a binding that
    // isn't an object.
    const Case cases[] = {
        {R"({"target": "#pad", "component": "Nope", "operation": "Clicked"})", "/component", "unknown component type \"Nope\""},
        {R"({"target": "#plain", "component": "Pad", "operation": "Clicked"})", "/component",
         "the object \"#plain\" has no Pad component"},
        {R"({"target": "#pad", "component": "Pad", "operation": "Fly"})", "/operation",
         "Pad has no operation \"Fly\" (operations: Clicked, TouchDown, TouchUp)"},
        {R"({"target": "#ghost", "component": "Pad", "operation": "Clicked"})", "/target", "no id \"ghost\""},
        {R"({"target": "template:pad", "component": "Pad", "operation": "Clicked"})", "/target",
         "expected an object of this file"},
        {R"({"target": "#pad", "component": "Pad"})", "", "(\"operation\" is missing)"},
        {R"({"target": "#pad", "component": "Pad", "operation": "Clicked", "when": "now"})", "/when",
         "unknown key \"when\" of a binding"},
        {R"({"target": 3, "component": "Pad", "operation": "Clicked"})", "/target", "expected a string, found 3"},
        {R"("#pad")", "", "expected a binding"},
    };
    for (const Case& c : cases) {
        // The order in this scene is part of the expected place: Canvas is object 2 and its Image
        // is component 1. The binding goes in as raw text, so a case can also supply a bare
        // string.
        auto err = loadScene(R"({"objects": [
            {"id": "pad", "name": "Pad", "components": [{"type": "Pad"}]},
            {"id": "plain", "name": "Plain"},
            {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "Image", "onClick": [)" + c.binding + R"(]}]}]})");
        ASSERT_TRUE(err) << c.binding;
        // The ": " closes the path. Without it, a case with an empty suffix would also accept an
        // error reported deeper, such as at ".../onClick/0/target".
        EXPECT_NE(err->find("/objects/2/components/1/onClick/0" + c.at + ": "), std::string::npos) << *err;
        EXPECT_NE(err->find(c.message), std::string::npos) << *err;
    }
}

}  // namespace
