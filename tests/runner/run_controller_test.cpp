// The run controller: set-up, the first touch, steering by drag on the orthographic camera, clamps,
// forward motion and the speed restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// Drives the run controller through whole application frames: each test loads a small run scene,
// lets one frame perform the set-up (or sends a touch into that very frame), feeds pointer events,
// and reads positions, flags and text back from the scene objects. Events and frame time are
// fixed, so expected distances can be worked out by hand. A parameterised fixture built on the
// same base checks how a stored total is read when the scene starts.
class RunControllerTest : public testsupport::GameFixture {
protected:
    // Looked up by path on each call, so it still finds the right controller after a test has torn
    // down and reloaded its scene.
    GameManager& gm() { return component<GameManager>("Game"); }
};

TEST_F(RunControllerTest, FirstTouchStartsTheRunAndFiresRunOncePerPant) {
    loadRun(testsupport::column(3).speed(6));
    frames(1);
    // The scene declares this panel inactive, so finding it active shows that the set-up turned it
    // on.
    EXPECT_TRUE(object("StartPanel").activeSelf()) << "shown before the first frame";
    EXPECT_FALSE(gm().isGameStarted);
    EXPECT_FLOAT_EQ(worldPos("Player").z, 0) << "no motion before the first touch";

    frameWith({down(500)});
    EXPECT_TRUE(gm().isGameStarted);
    EXPECT_TRUE(gm().isForward);
    EXPECT_TRUE(gm().isTouched);
    EXPECT_FALSE(object("StartPanel").activeSelf());
    frameWith({up(500)});
    EXPECT_FALSE(gm().isTouched);
    // A second press and release: the trigger counts below must stay at one per pant, not grow
    // with each touch.
    frameWith({down(500)});
    frameWith({up(500)});
    for (const char* pant : {"Player/Pant0/Model", "Player/Pant1/Model", "Player/Pant2/Model"}) {
        int runs = 0;
        for (auto& t : component<engine::Animator>(pant).triggers()) runs += t.name == "run";
        EXPECT_EQ(runs, 1) << pant;
    }
    // Four frames moved at 6 units a second.
    EXPECT_NEAR(worldPos("Player").z, 4 * 6.0f / 60, 1e-4f);
}

TEST_F(RunControllerTest, ATouchInTheScenesFirstFrameStartsTheRunAndHidesTheStartPanelForGood) {
    // Touches are routed before the set-up of that frame runs (a tap while the level loads).
    loadRun(testsupport::column(2).speed(6));
    // No frame has run since the load, so this press arrives in the same frame as the set-up.
    frameWith({down(500)});
    EXPECT_TRUE(gm().isGameStarted);
    EXPECT_FALSE(object("StartPanel").activeSelf()) << "the run has begun: the set-up must not show it again";
    frameWith({up(500)});
    frames(2);
    EXPECT_FALSE(object("StartPanel").activeSelf());
    EXPECT_GT(worldPos("Player").z, 0);
}

TEST_F(RunControllerTest, FiftyPixelsOfDragMoveTheLeadPantOneUnit) {
    loadRun(testsupport::column(2));
    frames(1);
    frameWith({down(500)});
    frameWith({move(550)});
    EXPECT_NEAR(localPos("Player/Pant0").x, 1.0f, 1e-4f) << "0.5 world units times dragSens 2";
    // Steering uses the movement since the previous frame. Measured from the press at 500, this
    // frame would add another unit.
    frameWith({});
    EXPECT_NEAR(localPos("Player/Pant0").x, 1.0f, 1e-4f) << "a finger held still does not steer";
    // From 550 to 200 is -350 pixels, or -3.5 units, doubled to -7; 1 - 7 = -6 lies beyond the
    // bound.
    frameWith({move(200)});
    EXPECT_FLOAT_EQ(localPos("Player/Pant0").x, -3.8f) << "clamped to minClamp";
    // The money label's holder stands 0.7 left of the lead pant, with its child's y and z.
    EXPECT_FLOAT_EQ(localPos("Player/LabelHolder").x, -3.8f - 0.6f);
    // LabelParent sits at (0, 2, 0.5) in the scene, while its holder is given no position there.
    EXPECT_FLOAT_EQ(localPos("Player/LabelHolder").y, 2);
    EXPECT_FLOAT_EQ(localPos("Player/LabelHolder").z, 0.5f);
    frameWith({up(200)});
    // If it steered, this 700 pixel move would carry the pant to the right-hand bound.
    frameWith({move(900)});
    EXPECT_FLOAT_EQ(localPos("Player/Pant0").x, -3.8f) << "no steering without a finger down";
}

TEST_F(RunControllerTest, NarrowedBoundsPullTheLeadPantInTouchedOrNot) {
    loadRun(testsupport::column(1));
    frames(1);
    // Press and release, so the run has started but no finger is down when the bounds narrow.
    frameWith({down(500)});
    frameWith({up(500)});
    // 3 lies inside the starting bounds of 3.8 but outside the narrowed 1.5.
    object("Player/Pant0").transform().setLocalPosition({3, 0, 0});
    gm().minClamp = -1.5f;
    gm().maxClamp = 1.5f;
    frames(1);
    EXPECT_FLOAT_EQ(localPos("Player/Pant0").x, 1.5f);
    object("Player/Pant0").transform().setLocalPosition({-3, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(localPos("Player/Pant0").x, -1.5f);
}

TEST_F(RunControllerTest, SpeedReturnsToNineHalfASecondAfterTheSlowDown) {
    loadRun(testsupport::column(1).speed(12));
    frames(1);
    gm().forwardSpeed = 7.5f;
    gm().timer = 0.5f;
    gm().restartForwardSpeed = true;
    // 0.5 s is 30 frames of 1/60 s. Checking after 29 and again after 31 keeps rounding in the
    // countdown from deciding the result.
    frames(29);
    EXPECT_FLOAT_EQ(gm().forwardSpeed, 7.5f);
    frames(2);
    EXPECT_FLOAT_EQ(gm().forwardSpeed, 9);
    gm().forwardSpeed = 12;
    frames(1);
    EXPECT_FLOAT_EQ(gm().forwardSpeed, 9) << "the flag stays set: every later frame restores 9";
}

struct BankedCase {
    const char* settings;  // the stored settings file, or "" for none
    int bankedTotal;
    const char* shown;
    const char* warning;  // a part of the one warning expected, or "" for none
};

class BankedTotalTest : public RunControllerTest, public ::testing::WithParamInterface<BankedCase> {};

TEST_P(BankedTotalTest, StoredTotalIsShownWithTheReturnBonus) {
    // The file has to exist before the scene loads, because the total is read during set-up.
    if (*GetParam().settings) writeSettings(GetParam().settings);
    loadRun(testsupport::column(1));
    frames(1);
    EXPECT_EQ(gm().playerPrefMoney, GetParam().bankedTotal);
    EXPECT_EQ(component<engine::Text>("TotalMoney").text(), GetParam().shown);
    EXPECT_EQ(gm().minClamp, -3.8f);
    EXPECT_EQ(gm().maxClamp, 3.8f);
    std::vector<std::string> warnings;
    // rfind with position 0 matches only at the start of the text, so warnings from other sources
    // are not counted.
    for (auto& e : engine::Log::entries())
        if (e.level == engine::LogLevel::Warning && e.text.rfind("GameManager: ", 0) == 0) warnings.push_back(e.text);
    if (*GetParam().warning) {
        // ASSERT rather than EXPECT, since the next line indexes the first element.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(GetParam().warning), std::string::npos) << warnings[0];
    } else {
        // The streamed message is evaluated only on failure, when the list has a first element.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

// 100 gains 15, while 0 gains nothing. 2147483640 is only 7 below the largest int, so its bonus
// has to be cut short.
INSTANTIATE_TEST_SUITE_P(Totals, BankedTotalTest,
                         ::testing::Values(BankedCase{"", 0, "0", ""}, BankedCase{R"({"totalCash": 0})", 0, "0", ""},
                                           BankedCase{R"({"totalCash": 100})", 115, "115", ""},
                                           // Near the limit the bonus stops at the largest value instead of wrapping.
                                           BankedCase{R"({"totalCash": 2147483640})", 2147483647, "2147483647", ""},
                                           // A negative total reads as none (no bonus either).
                                           BankedCase{R"({"totalCash": -1000})", 0, "0", "stored totalCash is -1000, below 0; using 0"}));

TEST_F(RunControllerTest, FirstLevelPlacesThePlayerForTheTutorialUnlessCPI) {
    for (bool cpi : {false, true}) {
        SCOPED_TRACE(cpi ? "isCPI" : "not isCPI");
        // Ends the application of the previous pass, so the second case starts from fresh state.
        TearDown();
        SetUp();
        loadRun(testsupport::column(1).cpi(cpi).withSaveSystem().with(R"(, {"id": "arrow", "name": "TutArrow", "active": false})"));
        // Assigned before the first frame, because the set-up in that frame decides whether to
        // show the arrow.
        gm().tutArrow = engine::Ref<engine::SceneObject>(object("TutArrow"));
        frames(1);
        EXPECT_EQ(object("TutArrow").activeSelf(), !cpi);
        // The scene's forward speed is 0 here, so z comes from placement alone.
        EXPECT_FLOAT_EQ(worldPos("Player").z, cpi ? 0.0f : 83.98f);
    }
}

}  // namespace
