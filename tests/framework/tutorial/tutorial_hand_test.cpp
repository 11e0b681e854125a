// The tutorial hand: appearing at the first waypoint, gliding at a steady speed, resting, restarting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/engine_types.h"
#include "engine/render/mesh_renderer.h"
#include "framework/support/flow_fixture.h"
#include "framework/tutorial/tutorial_hand_swipe_ab.h"

namespace {

using engine::Vector3;
using Reusable::TutorialHandSwipeAB;
// Plays a tutorial hand through its waypoints frame by frame and checks where it stands, which
// waypoint it heads for and when it starts over. load() writes a one-level scene, starts the
// application and keeps pointers to the hand and its renderer. step() then advances the frames,
// and the checks read the object's transform and the hand's public fields. Times are counted in
// frames at 60 per second, so load() has to come before any other helper.
constexpr const char* kWarning = "Please provide waypoints to TutorialHand!";

class TutorialHandTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        engine::registerEngineTypes();
    }
    // A hand with the given waypoints (JSON list of references) and offset (0, 1, 0); the waypoints
    // A, B, C stand at x = 0, 0.1 and 5.
    void load(const std::string& waypoints) {
        // The hand is filed at (9, 9, 9), away from all waypoints, so a position check can tell
        // whether it was ever placed.
        loadScene(R"({"objects": [
            {"name": "A", "position": [0, 0, 10]}, {"name": "B", "position": [0.1, 0, 10]},
            {"name": "C", "position": [5, 0, 10]},
            {"name": "Hand", "position": [9, 9, 9], "components": [
                {"type": "MeshRenderer", "mesh": "sphere"},
                {"type": "TutorialHandSwipeAB", "followOffset": [0, 1, 0], "waypoints": )" + waypoints + "}]}]}");
        // Both pointers refer to components of the scene just loaded and are not owned here;
        // another load() replaces them.
        hand = &component<TutorialHandSwipeAB>("Hand");
        renderer = &component<engine::MeshRenderer>("Hand");
    }
    Vector3 position() { return object("Hand").transform().position(); }
    void step(int n = 1) { frames(n); }

    TutorialHandSwipeAB* hand = nullptr;
    engine::MeshRenderer* renderer = nullptr;
};

TEST_F(TutorialHandTest, GlidesFiveUnitsInAboutASecondRestsThenReappearsAtTheFirst) {
    load(R"(["/A", "/C"])");
    step();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_NEAR(position().x, 5.0f / 60, 1e-4f) << "shows at A + offset and moves in the same frame";
    EXPECT_FLOAT_EQ(position().y, 1);
    int arrived = 0;
    for (int f = 2; f <= 120 && !arrived; ++f) {
        step();
        // An index equal to the waypoint count means the last waypoint was reached; with two
        // waypoints that is 2.
        if (hand->currentWaypointIndex == hand->waypointCount) arrived = f;
    }
    EXPECT_NEAR(arrived, 60, 1) << "about one second from A to C";
    EXPECT_NEAR(position().x, 5, 0.15f) << "reached: within reach of C";
    const float restX = position().x;
    // The rest lasts 2.5 s, or 150 frames: 148 frames stay inside it, and the 3 that follow pass
    // its end.
    step(148);
    EXPECT_EQ(position().x, restX) << "resting, not yet 2.5 s";
    step(3);
    EXPECT_LT(position().x, 5.0f / 60 + 1e-4f) << "back at A after the rest";
    EXPECT_LE(hand->currentWaypointIndex, 1);
}

TEST_F(TutorialHandTest, AWaypointAlreadyWithinReachIsPassedOverInTheSameFrame) {
    load(R"(["/A", "/B", "/C"])");
    step();
    EXPECT_EQ(hand->currentWaypointIndex, 2) << "B is 0.1 from A: reached at once";
    EXPECT_NEAR(position().x, 5.0f / 60, 1e-4f) << "already heading for C";
}

TEST_F(TutorialHandTest, OneWaypointSitsStillAndRestartsEveryDelay) {
    load(R"(["/C"])");
    std::vector<int> restarts;
    float previous = 0;
    for (int f = 1; f <= 400; ++f) {
        step();
        // The timer grows while the hand rests, so a value below the previous frame's marks a
        // restart. In 400 frames that happens near frames 150 and 300; a third would come near
        // 450.
        if (hand->timer < previous) restarts.push_back(f);
        previous = hand->timer;
        ASSERT_FLOAT_EQ(position().x, 5);
        ASSERT_FLOAT_EQ(position().y, 1);
    }
    ASSERT_EQ(restarts.size(), 2u);
    EXPECT_NEAR(restarts[0], 150, 1) << "2.5 s of rest";
    EXPECT_NEAR(restarts[1] - restarts[0], 150, 1);
}

TEST_F(TutorialHandTest, WithoutWaypointsTheHandStaysHiddenAndWarnsOncePerStart) {
    load("[]");
    step(5);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(hand->shouldMove);
    EXPECT_EQ(position().x, 9) << "never placed";
    EXPECT_EQ(warnings(kWarning), 1);
    hand->StartTutorial();
    EXPECT_EQ(warnings(kWarning), 2);
}

TEST_F(TutorialHandTest, DisableHidesTheHandAndStartPlaysFromTheFirstWaypointAgain) {
    load(R"(["/A", "/C"])");
    step(30);
    hand->DisableTutorial();
    EXPECT_FALSE(object("Hand").activeSelf());
    // Disabling switched the whole object off, so it has to be active again before the tutorial
    // can play.
    object("Hand").setActive(true);
    hand->StartTutorial();
    EXPECT_NEAR(position().x, 0, 1e-5f);
    step();
    EXPECT_NEAR(position().x, 5.0f / 60, 1e-4f);
}

TEST_F(TutorialHandTest, AWaypointDestroyedDuringPlayStopsTheHandWhereItIs) {
    load(R"(["/A", "/C"])");
    step(10);
    app->world().destroy(object("C"));
    step();
    // Read after one frame has followed the destruction, so the hand has already met the lost
    // waypoint and must not move from here.
    float x = position().x;
    step(10);
    EXPECT_FALSE(hand->shouldMove);
    EXPECT_EQ(position().x, x);
}

}  // namespace
