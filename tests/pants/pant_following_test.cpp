// A pant's own every-frame work: following the pant ahead, the effect countdown, the hang pose, and
// falling off over a "Fall" surface.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound.h"
#include "engine/runtime/game.h"
#include "engine/ui/text.h"
#include "framework/actions/game_flow_actions.h"
#include "pants/pant_script.h"
#include "engine/vcam/virtual_camera.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// A "Fall" surface under the track from z0 to z1 (the track itself has no collider here).
std::string fallSurface(float z0, float z1) {
    // The box is given by its centre and length, so fallSurface(2.5f, 3.5f) becomes a box at z 3
    // that is 1 long. Pass z0 below z1, since the length is their difference.
    float mid = (z0 + z1) / 2, len = z1 - z0;
    // The text opens with a comma because it is added after other objects in the scene's list,
    // which also lets several such pieces be joined with +.
    return R"(, {"name": "Drop", "tag": "Fall", "position": [0, -3, )" + std::to_string(mid) + R"(],
      "components": [{"type": "BoxCollider", "size": [10, 0.5, )" + std::to_string(len) + R"(]}]})";
}

// The helpers look the components up by path on every call, so they follow the present world after
// a restart. A reference kept from before TearDown belongs to the old one. pant(i) searches under
// Player and so finds only pants that are still in the column; a fallen one has moved to the top
// of the scene, as "Pant2" for instance.
class PantFollowingTest : public testsupport::GameFixture {
protected:
    GameManager& gm() { return component<GameManager>("Game"); }
    PlayerScript& player() { return component<PlayerScript>("Player"); }
    PantScript& pant(int i) { return component<PantScript>("Player/Pant" + std::to_string(i)); }
};

TEST_F(PantFollowingTest, FollowersStandOneAndAHalfApartAndGlideTowardsTheirPredecessor) {
    struct Case {
        float dt;
        float afterOne, afterTwo;  // the follower's x after one and two frames, from -2 towards 0
    };
    // Half the gap per 1/60 s, whatever the frame time: a 1/30 s frame closes what two 1/60 s frames
    // do, a 1/120 s frame what half of one does.
    for (Case c : {Case{1.0f / 60, -1.0f, -0.5f}, Case{1.0f / 30, -0.5f, -0.125f}, Case{1.0f / 120, -1.4142135f, -1.0f}}) {
        SCOPED_TRACE(c.dt);
        TearDown();
        SetUp();
        loadRun(testsupport::column(4));
        frames(1, c.dt);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").z, 1.5f);
        EXPECT_FLOAT_EQ(localPos("Player/Pant3").z, 4.5f);
        // A follower put 2 to the left and raised by something other than a pool.
        object("Player/Pant1").transform().setLocalPosition({-2, 0.7f, 1.5f});
        frames(1, c.dt);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").x, c.afterOne);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").y, 0) << "outside a pool a follower stands on the track";
        frames(1, c.dt);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").x, c.afterTwo);
    }
    // At the tuned 1/60 s the follower takes exactly half of a jump of the pant ahead, as it always did.
    TearDown();
    SetUp();
    loadRun(testsupport::column(2));
    frames(1);
    object("Player/Pant0").transform().setLocalPosition({2, 0, 0});
    frames(1);
    EXPECT_EQ(localPos("Player/Pant1").x, 1.0f);
}

TEST_F(PantFollowingTest, InAPoolSequenceOnlyTheTweensMoveAFollowersHeight) {
    loadRun(testsupport::column(2));
    frames(1);
    // The flag has to be set before the next frame, or following would put the height back to 0.
    // Only y is left to the tweens: the wrong z of 9 still returns to 1.5, one place behind Pant0.
    pant(1).isEnteringPool = true;
    object("Player/Pant1").transform().setLocalPosition({0, -1.2f, 9});
    frames(1);
    EXPECT_FLOAT_EQ(localPos("Player/Pant1").y, -1.2f);
    EXPECT_FLOAT_EQ(localPos("Player/Pant1").z, 1.5f);
}

TEST_F(PantFollowingTest, EffectCountdownHidesEffectsAfterTwoSeconds) {
    loadRun(testsupport::column(1));
    frames(1);
    PantScript& p = pant(0);
    // The effects are switched on directly, without isVFXActive, so half a second of frames must
    // leave them alone.
    p.redVFX->setActive(true);
    p.waterVFX->setActive(true);
    frames(30);
    EXPECT_TRUE(p.redVFX->activeSelf()) << "effects shown without a countdown stay on";
    // Timer and flag together start the countdown. After 119 frames 1.98 s have gone and the
    // effects still show; two more frames make 2.02 s, past the end whichever way the rounding
    // falls.
    p.timer = 2;
    p.isVFXActive = true;
    frames(119);
    EXPECT_TRUE(p.redVFX->activeSelf());
    frames(2);  // 2 s of frame time, give or take the rounding of 1/60
    EXPECT_FALSE(p.redVFX->activeSelf());
    EXPECT_FALSE(p.waterVFX->activeSelf());
    EXPECT_FALSE(p.isVFXActive);
}

TEST_F(PantFollowingTest, HungPantFiresDefaultEveryFrame) {
    loadRun(testsupport::column(1));
    frames(1);
    pant(0).isEnteredHang = true;
    frames(3);
    auto& triggers = component<engine::Animator>("Player/Pant0/Model").triggers();
    // The count must be exactly 3, one trigger for each frame since the flag was set. The frame
    // before it must not have fired any.
    EXPECT_EQ(std::count_if(triggers.begin(), triggers.end(), [](auto& t) { return t.name == "default"; }), 3);
}

TEST_F(PantFollowingTest, PantOverAFallSurfaceFallsOnceOnlyWhenCPI) {
    for (bool cpi : {false, true}) {
        SCOPED_TRACE(cpi ? "isCPI" : "not isCPI");
        TearDown();
        SetUp();
        loadRun(testsupport::column(3).cpi(cpi).with(fallSurface(2.5f, 3.5f)));
        frames(1);
        gm().totalCash = 50;
        frames(30);
        PantScript& over = component<PantScript>(cpi ? "Pant2" : "Player/Pant2");
        EXPECT_EQ(over.isFallen, cpi);
        EXPECT_EQ(player().pants.size(), cpi ? 2u : 3u);
        EXPECT_EQ(gm().totalCash, cpi ? 40 : 50) << "10 once, however long it stood above the drop";
        if (!cpi) continue;
        EXPECT_EQ(over.hit.object.get(), &object("Drop"));
        EXPECT_TRUE(over.sceneObject().compareTag("Untagged"));
        EXPECT_EQ(over.sceneObject().parent(), nullptr);
        EXPECT_FALSE(over.isAllowedToFollow);
        EXPECT_FALSE(over.isAllowedToStayInStack);
        EXPECT_FALSE(component<engine::Rigidbody>("Pant2").isKinematic());
        EXPECT_EQ(component<engine::Text>("Player/LabelHolder/LabelParent/MoneyText").text(), "$40");
        EXPECT_LT(worldPos("Pant2").y, -0.2f) << "it drops";
        // A fall is felt as well as heard, once.
        ASSERT_NE(engine::haptics(), nullptr);
        int warnings = 0, sounds = 0;
        for (auto& p : engine::haptics()->pulses()) warnings += p.kind == engine::HapticKind::Warning;
        for (auto& p : engine::sound()->started()) sounds += p.effect == engine::SoundEffect::Fall;
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(sounds, 1);
    }
}

TEST_F(PantFollowingTest, PoolsAndThePlatformKeepAPantFromFalling) {
    // Each round sets one flag on its own: 0 is isEnteringPool, 1 is isEnteredHang, 2 is
    // isEnteredMud. Any one of them must be enough to stop the fall.
    for (int guard = 0; guard < 3; ++guard) {
        SCOPED_TRACE(guard);
        TearDown();
        SetUp();
        // The drop reaches from -1 to 1 around the only pant at z 0 and isCPI is on, so nothing
        // but the flag keeps the pant up. It is set before the first frame for the same reason.
        loadRun(testsupport::column(1).cpi(true).with(fallSurface(-1, 1)));
        PantScript& p = pant(0);
        (guard == 0 ? p.isEnteringPool : guard == 1 ? p.isEnteredHang : p.isEnteredMud) = true;
        frames(20);
        EXPECT_FALSE(p.isFallen);
    }
}

TEST_F(PantFollowingTest, TwoPantsFallOnTheirOwnAndTheLastTakesTheMoneyLabelDown) {
    loadRun(testsupport::column(2).cpi(true).with(fallSurface(-1, 2)));
    frames(1);
    gm().totalCash = 25;
    frames(20);
    EXPECT_TRUE(component<PantScript>("Pant0").isFallen);
    EXPECT_TRUE(component<PantScript>("Pant1").isFallen);
    EXPECT_EQ(gm().totalCash, 5);
    EXPECT_TRUE(player().pants.empty());
    // The lead fell first and handed the lead to Pant1, which fell last and took the label down.
    EXPECT_EQ(object("Pant1/LabelHolder").parent(), &object("Pant1")) << "the label falls with the column's last pant";
    EXPECT_EQ(gm().firstPant.get(), &object("Pant1"));
}

TEST_F(PantFollowingTest, AColumnClosesUpBehindAPantThatFell) {
    // The column stands away from the world origin, so a pant that followed a detached pant would jump.
    struct Case {
        float dropZ;      // a drop under one pant of four: the lead (50) or the second (51.5)
        int fallen;
        const char* lead;  // firstPant afterwards
    };
    // With Player at z 50 the pants stand at 50, 51.5, 53 and 54.5. The drop reaches half a unit
    // to each side of dropZ, less than the 1.5 between pants, so just one pant is above it.
    for (Case c : {Case{51.5f, 1, "Player/Pant0"}, Case{50, 0, "Player/Pant1"}}) {
        SCOPED_TRACE(c.fallen);
        TearDown();
        SetUp();
        loadRun(testsupport::column(4).cpi(true).with(
            fallSurface(c.dropZ - 0.5f, c.dropZ + 0.5f) +
            R"(, {"name": "RunCam", "components": [{"type": "VirtualCamera"}, {"type": "CameraFollow", "FollowObject": "/Player/Pant0"}]})"));
        // The column is moved before the first frame, so no pant is stepped at its loading place.
        object("Player").transform().setPosition({0, 0, 50});
        // The test hands the camera to the manager itself. Its CameraFollow starts on Pant0 and
        // has to be on the new lead when Pant0 falls.
        gm().vCam1 = engine::Ref<engine::VirtualCamera>(&component<engine::VirtualCamera>("RunCam"));
        frames(2);
        ASSERT_TRUE(pant(c.fallen).isFallen);
        // This must come after the fall and before more frames. When Pant1 falls at 51.5, Pant2
        // moves up to that very place and would fall through the same drop.
        player().isCPI = false;  // the pant closing up into the gap stays on the track
        frames(30);
        ASSERT_EQ(player().pants.size(), 3u);
        EXPECT_EQ(gm().firstPant.get(), &object(c.lead));
        EXPECT_EQ(player().pants[0].get(), &object(c.lead));
        EXPECT_FALSE(component<PantScript>(c.lead).isAllowedToFollow) << "the lead is steered, it follows nothing";
        EXPECT_FLOAT_EQ(localPos(c.lead).z, 0);
        // The lead has no predecessor, so the check starts at 1. After Pant1 falls, Pant2 must
        // follow Pant0 at 1.5 and Pant3 must follow Pant2 at 3.
        for (size_t i = 1; i < player().pants.size(); ++i) {
            PantScript& p = *player().pants[i]->getComponent<PantScript>();
            EXPECT_EQ(p.prevPant, player().pants[i - 1]);
            EXPECT_FLOAT_EQ(player().pants[i]->transform().localPosition().z, 1.5f * static_cast<float>(i))
                << "the pants close up behind the fallen one instead of following it";
        }
        // With pants left in the column the label stays under Player; it goes down with the lead
        // only when the whole column falls.
        EXPECT_EQ(object("Player/LabelHolder").parent(), &object("Player")) << "the money label stays with the column";
        EXPECT_EQ(component<CameraFollow>("RunCam").FollowObject.get(), &object(c.lead));
    }
}

TEST_F(PantFollowingTest, ALeadFallingAFrameBeforeThePantAheadHandsTheLeadOnWithNoPantJumping) {
    // The lead is steered into a side drop; the pant ahead of it goes over the edge one frame later.
    // Whichever falls, each hand-over gives the lead to pants[0] of what is left, so no pant ever
    // follows a pant that has left the column (its local position is a world position 50 units on).
    loadRun(testsupport::column(4).cpi(true).with(
        fallSurface(49.5f, 50.5f) +
        R"(, {"name": "RunCam", "components": [{"type": "VirtualCamera"}, {"type": "CameraFollow", "FollowObject": "/Player/Pant0"}]})"));
    object("Player").transform().setPosition({0, 0, 50});
    gm().vCam1 = engine::Ref<engine::VirtualCamera>(&component<engine::VirtualCamera>("RunCam"));
    frames(1);
    ASSERT_TRUE(pant(0).isFallen);
    object("Drop").transform().setPosition({0, -3, 51.25f});  // now under the second pant as well
    frames(1);
    ASSERT_TRUE(pant(1).isFallen);
    player().isCPI = false;  // the pants closing up into the gap stay on the track
    float highest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        frames(1);
        for (const char* name : {"Pant1", "Player/Pant1", "Player/Pant2", "Player/Pant3"})
            if (engine::SceneObject* o = world().findByPath(name)) {
                highest = std::max(highest, o->transform().position().z);
            }
        if (!player().pants.empty()) {
            EXPECT_EQ(gm().firstPant, player().pants[0]) << "frame " << frame;
        }
    }
    EXPECT_LT(highest, 50 + 4.5f + 0.01f) << "no pant jumped up the track";
    ASSERT_EQ(player().pants.size(), 2u);
    EXPECT_EQ(gm().firstPant.get(), &object("Player/Pant2"));
    EXPECT_FALSE(pant(2).isAllowedToFollow);
    EXPECT_EQ(pant(3).prevPant.get(), &object("Player/Pant2"));
    EXPECT_EQ(component<CameraFollow>("RunCam").FollowObject.get(), &object("Player/Pant2"));
}

TEST_F(PantFollowingTest, ALeadFallingWhilePantsAreCollectedEndsTheRunOrHandsTheLeadOn) {
    // The column's only pant goes over a drop and, before its fall step, collects the loose pants
    // lying in front of it. Either they fell too and the level is lost, or the lead is handed on; the
    // fallen pant never stays the lead of a living column.
    struct Case {
        const char* name;
        float dropEnd;   // the drop runs from 49.5 to here
        bool lost;
    };
    for (Case c : {Case{"collected over the drop", 54, true}, Case{"collected past the drop", 50.5f, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string loose = R"(, {"name": "A", "template": "pant", "position": [0, 0, 50.8]})"
                                  R"(, {"name": "B", "template": "pant", "position": [0, 0, 52.3]})"
                                  // Where a pant following the fallen one would jump to.
                                  R"(, {"name": "Far", "template": "pant", "position": [0, 0, 101.5]})";
        loadRun(testsupport::column(1).cpi(true).speed(1).with(fallSurface(49.5f, c.dropEnd) + loose));
        object("Player").transform().setPosition({0, 0, 50});
        int failed = 0;
        frames(1);
        Reusable::GameFlowActions::Instance->onLevelFailed.subscribe(gm(), "probe", [&] { ++failed; });
        frameWith({down(500)});
        for (int frame = 0; frame < 120; ++frame) {
            frames(1);
            // Past the pickups, before the lead's fall step: what closes up afterwards stays on the track.
            if (frame == 5) player().isCPI = false;
            if (!player().pants.empty()) {
                ASSERT_EQ(gm().firstPant, player().pants[0]) << "frame " << frame;
                EXPECT_FALSE(component<PantScript>(gm().firstPant->path()).isFallen && frame > 60) << "frame " << frame;
            }
        }
        EXPECT_EQ(failed, c.lost ? 1 : 0);
        EXPECT_EQ(player().pants.empty(), c.lost);
        EXPECT_EQ(gm().isFailed, c.lost);
        EXPECT_FALSE(object("Far").parent()) << "nothing reached the far pant";
    }
}

TEST_F(PantFollowingTest, APantThatLeftTheColumnIsPutAwayOnceTheColumnHasRunOn) {
    // Falling onto the surface under a drop, the pant casts no more rays; 20 units behind the running
    // root it can no longer matter and goes (no ray, no body, no drawing). The column's pants stay.
    loadRun(testsupport::column(2).cpi(true).with(fallSurface(1, 2)));
    frames(14);  // the fall step has run: the pant drops
    ASSERT_TRUE(component<PantScript>("Pant1").isFallen);
    const float distance = component<PantScript>("Pant1").hit.distance;
    frames(10);
    EXPECT_EQ(component<PantScript>("Pant1").hit.distance, distance) << "a falling pant casts no more rays";
    player().isCPI = false;  // the lead runs over the drop without falling
    gm().forwardSpeed = 9;
    frameWith({down(500)});
    frames(60);
    EXPECT_TRUE(object("Pant1").activeSelf()) << "still close behind the column";
    frames(120);
    EXPECT_FALSE(object("Pant1").activeSelf()) << "left 20 units behind";
    EXPECT_TRUE(object("Player/Pant0").activeSelf());
}

}  // namespace
