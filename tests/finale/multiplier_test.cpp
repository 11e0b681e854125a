// Multiplier steps: the last step the tower's top entered, one pulse each, a log line per entry.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/timing/tween.h"
#include "finale/multiplier_script.h"
#include "finale_fixture.h"
#include "runner/player_script.h"

namespace {

std::string step(int i, bool best) {
    const std::string n = std::to_string(i);
    return R"({ "id": "s)" + n + R"(", "name": "Step)" + n + R"(", "position": [0, )" + std::to_string(2 * i) + R"(, 0],
        "components": [ { "type": "MultiplierScript", "Canvas": "#s)" + n + R"(/Canvas", "pieces": ["#s)" + n + R"(/Piece"] },
                        { "type": "BoxCollider", "size": [3, 1, 3], "isTrigger": true } ],
        "children": [ { "name": "Piece", "components": [ { "type": "MeshRenderer" } ] },
                      { "name": "Canvas", "children": [ { "name": "Label", "active": )" + (best ? "true" : "false") +
           R"( }, { "name": "Best", "active": )" + (best ? "false" : "true") + R"( } ] } ] })";
}

class MultiplierTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        PlayerScript::lastMult.reset();
        // Step 1's canvas starts the wrong way round for a plain step, step 2's for the best one.
        play(R"({ "objects": [ )" + step(0, true) + ", " + step(1, false) + ", " + step(2, true) + R"(,
            { "name": "Bundle", "tag": "FinalMoney", "position": [0, -10, 0],
              "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                              { "type": "BoxCollider", "size": [1, 0.2, 1], "isTrigger": true } ] },
            { "name": "Other", "position": [0, -10, 0],
              "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                              { "type": "BoxCollider", "size": [1, 0.2, 1], "isTrigger": true } ] } ] })");
        component<MultiplierScript>("Step2").isThisHighScore = true;
    }
    void moveTo(const char* name, float y) {
        object(name).transform().setPosition({0, y, 0});
        frames(1);
    }
};

TEST_F(MultiplierTest, EachStepShowsItsLabelOrTheBestMarkerFromItsFirstFrame) {
    frames(1);
    const struct { const char* step; bool best; } cases[] = {{"Step0", false}, {"Step1", false}, {"Step2", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(object(std::string(c.step) + "/Canvas/Label").activeSelf(), !c.best);
        EXPECT_EQ(object(std::string(c.step) + "/Canvas/Best").activeSelf(), c.best);
    }
}

TEST_F(MultiplierTest, TheTopBundleRisingThroughThreeStepsLeavesTheThirdAsLastAndPulsesEachOnce) {
    frames(1);
    moveTo("Other", 0);  // any other tag changes nothing
    EXPECT_FALSE(PlayerScript::lastMult);
    EXPECT_FALSE(engine::tween::isTweening(object("Step0")));

    for (int i = 0; i < 3; ++i) {
        moveTo("Bundle", 2.0f * i);
        EXPECT_EQ(PlayerScript::lastMult.get(), &object("Step" + std::to_string(i)));
        EXPECT_TRUE(engine::tween::isTweening(object("Step" + std::to_string(i))));
    }
    frames(14);  // the last step's pulse at its widest: x and z only
    const engine::Vector3 wide = object("Step2").transform().localScale();
    EXPECT_NEAR(wide.x, 1.2f, 0.01f);
    EXPECT_FLOAT_EQ(wide.y, 1);
    EXPECT_NEAR(wide.z, 1.2f, 0.01f);
    frames(40);  // the pulses end where they began
    EXPECT_EQ(object("Step1").transform().localScale(), (engine::Vector3{1, 1, 1}));
    moveTo("Bundle", -10);
    moveTo("Bundle", 0);  // entering the first step again: last again, logged again, no second pulse
    EXPECT_EQ(PlayerScript::lastMult.get(), &object("Step0"));
    EXPECT_FALSE(engine::tween::isTweening(object("Step0")));
    EXPECT_EQ(infos("Here and last mult is = Step0"), 2);
    EXPECT_EQ(infos("Here and last mult is = Step2"), 1);
}

// A step laid out as the tower's: its face (the piece) behind, its label canvas 3 units in front of it,
// clear of the bundles rising between them, on a step stretched 2.5 tall.
class MultiplierLabelTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        play(R"({ "objects": [
            { "id": "s", "name": "Step", "position": [0, 10.8, 55], "scale": [1, 2.5, 1],
              "components": [ { "type": "MultiplierScript", "Canvas": "#s/Label", "pieces": ["#s/Piece"] },
                              { "type": "BoxCollider", "size": [3, 1.2, 3], "isTrigger": true } ],
              "children": [ { "name": "Piece", "position": [0, 0, 1.7], "scale": [3.2, 1.16, 0.3],
                              "components": [ { "type": "MeshRenderer" } ] },
                            { "name": "Label", "position": [-0.9, 0, -1.3], "scale": [0.01, 0.004, 0.01],
                              "children": [ { "name": "Plain" }, { "name": "Best", "active": false } ] } ] },
            { "name": "Cam", "components": [ { "type": "Camera", "main": true } ] } ] })");
    }
};

TEST_F(MultiplierLabelTest, TheLabelIsSeenOnItsOwnStepsFaceFromWhereverTheCameraLooks) {
    const struct { const char* where; engine::Vector3 at, euler; bool onFace; } cases[] = {
        {"above, looking down (the finale camera)", {0, 17, 48}, {22, 0, 0}, true},
        {"below, looking up", {0, 3, 44}, {-25, 0, 0}, true},
        {"level with it", {0, 10.8, 46}, {0, 0, 0}, true},
        {"above and to one side", {3, 20, 42}, {30, -10, 0}, true},
        {"behind the face: left as laid out", {0, 12, 60}, {0, 180, 0}, false},
    };
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Transform& step = object("Step").transform();
    engine::Transform& label = object("Step/Label").transform();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        camera->transform().setPosition(c.at);
        camera->transform().setEulerAngles(c.euler);
        frames(1);
        // The label stays in its plane in front of the face, clear of what rises between them.
        EXPECT_NEAR(step.inverseTransformPoint(label.position()).z, -1.3f, 1e-4f);
        const engine::Vector3 face = step.transformPoint({-0.9f, 0, 1.7f});
        if (!c.onFace) {
            EXPECT_LT(engine::distance(step.inverseTransformPoint(label.position()), {-0.9f, 0, -1.3f}), 1e-4f);
            continue;
        }
        const engine::Vector3 seen = camera->worldToScreenPoint(label.position()), meant = camera->worldToScreenPoint(face);
        ASSERT_GT(seen.z, 0);
        EXPECT_NEAR(seen.x, meant.x, 0.5f);
        EXPECT_NEAR(seen.y, meant.y, 0.5f);
    }
}

}  // namespace
