// Multiplier steps: the last step the tower's top entered, one pulse each, a log line per entry.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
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

}  // namespace
