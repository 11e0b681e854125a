// A pant's own every-frame work: following the pant ahead, the effect countdown, the hang pose, and
// falling off over a "Fall" surface.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound.h"
#include "engine/runtime/game.h"
#include "engine/ui/text.h"
#include "pants/pant_script.h"
#include "engine/vcam/virtual_camera.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// A "Fall" surface under the track from z0 to z1 (the track itself has no collider here).
std::string fallSurface(float z0, float z1) {
    float mid = (z0 + z1) / 2, len = z1 - z0;
    return R"(, {"name": "Drop", "tag": "Fall", "position": [0, -3, )" + std::to_string(mid) + R"(],
      "components": [{"type": "BoxCollider", "size": [10, 0.5, )" + std::to_string(len) + R"(]}]})";
}

class PantFollowingTest : public testsupport::GameFixture {
protected:
    GameManager& gm() { return component<GameManager>("Game"); }
    PlayerScript& player() { return component<PlayerScript>("Player"); }
    PantScript& pant(int i) { return component<PantScript>("Player/Pant" + std::to_string(i)); }
};

TEST_F(PantFollowingTest, FollowersStandOneAndAHalfApartAndGlideTowardsTheirPredecessor) {
    struct Case {
        float dt;
        float afterOne, afterTwo;  // the follower's x after one and two frames, from 0 towards 2
    };
    for (Case c : {Case{1.0f / 60, 1.0f, 1.5f}, Case{1.0f / 30, 2.0f, 2.0f}}) {
        SCOPED_TRACE(c.dt);
        TearDown();
        SetUp();
        loadRun(testsupport::column(4));
        frames(1, c.dt);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").z, 1.5f);
        EXPECT_FLOAT_EQ(localPos("Player/Pant3").z, 4.5f);
        // The lead pant is put 2 to the right, a follower raised by something other than a pool.
        object("Player/Pant0").transform().setLocalPosition({2, 0, 0});
        object("Player/Pant1").transform().setLocalPosition({0, 0.7f, 1.5f});
        frames(1, c.dt);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").x, c.afterOne);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").y, 0) << "outside a pool a follower stands on the track";
        frames(1, c.dt);
        EXPECT_FLOAT_EQ(localPos("Player/Pant1").x, c.afterTwo);
    }
}

TEST_F(PantFollowingTest, InAPoolSequenceOnlyTheTweensMoveAFollowersHeight) {
    loadRun(testsupport::column(2));
    frames(1);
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
    p.redVFX->setActive(true);
    p.waterVFX->setActive(true);
    frames(30);
    EXPECT_TRUE(p.redVFX->activeSelf()) << "effects shown without a countdown stay on";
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
    for (int guard = 0; guard < 3; ++guard) {
        SCOPED_TRACE(guard);
        TearDown();
        SetUp();
        loadRun(testsupport::column(1).cpi(true).with(fallSurface(-1, 1)));
        PantScript& p = pant(0);
        (guard == 0 ? p.isEnteringPool : guard == 1 ? p.isEnteredHang : p.isEnteredMud) = true;
        frames(20);
        EXPECT_FALSE(p.isFallen);
    }
}

TEST_F(PantFollowingTest, TwoPantsFallOnTheirOwnAndTheLeadTakesTheMoneyLabelDown) {
    loadRun(testsupport::column(2).cpi(true).with(fallSurface(-1, 2)));
    frames(1);
    gm().totalCash = 25;
    frames(20);
    EXPECT_TRUE(component<PantScript>("Pant0").isFallen);
    EXPECT_TRUE(component<PantScript>("Pant1").isFallen);
    EXPECT_EQ(gm().totalCash, 5);
    EXPECT_TRUE(player().pants.empty());
    EXPECT_EQ(object("Pant0/LabelHolder").parent(), &object("Pant0")) << "the label falls with the lead pant";
    EXPECT_EQ(gm().firstPant.get(), &object("Pant0")) << "nothing re-arranges after a fall";
}

TEST_F(PantFollowingTest, AColumnClosesUpBehindAPantThatFell) {
    // The column stands away from the world origin, so a pant that followed a detached pant would jump.
    struct Case {
        float dropZ;      // a drop under one pant of four: the lead (50) or the second (51.5)
        int fallen;
        const char* lead;  // firstPant afterwards
    };
    for (Case c : {Case{51.5f, 1, "Player/Pant0"}, Case{50, 0, "Player/Pant1"}}) {
        SCOPED_TRACE(c.fallen);
        TearDown();
        SetUp();
        loadRun(testsupport::column(4).cpi(true).with(
            fallSurface(c.dropZ - 0.5f, c.dropZ + 0.5f) +
            R"(, {"name": "RunCam", "components": [{"type": "VirtualCamera"}, {"type": "CameraFollow", "FollowObject": "/Player/Pant0"}]})"));
        object("Player").transform().setPosition({0, 0, 50});
        gm().vCam1 = engine::Ref<engine::VirtualCamera>(&component<engine::VirtualCamera>("RunCam"));
        frames(2);
        ASSERT_TRUE(pant(c.fallen).isFallen);
        player().isCPI = false;  // the pant closing up into the gap stays on the track
        frames(30);
        ASSERT_EQ(player().pants.size(), 3u);
        EXPECT_EQ(gm().firstPant.get(), &object(c.lead));
        EXPECT_EQ(player().pants[0].get(), &object(c.lead));
        EXPECT_FALSE(component<PantScript>(c.lead).isAllowedToFollow) << "the lead is steered, it follows nothing";
        EXPECT_FLOAT_EQ(localPos(c.lead).z, 0);
        for (size_t i = 1; i < player().pants.size(); ++i) {
            PantScript& p = *player().pants[i]->getComponent<PantScript>();
            EXPECT_EQ(p.prevPant, player().pants[i - 1]);
            EXPECT_FLOAT_EQ(player().pants[i]->transform().localPosition().z, 1.5f * static_cast<float>(i))
                << "the pants close up behind the fallen one instead of following it";
        }
        EXPECT_EQ(object("Player/LabelHolder").parent(), &object("Player")) << "the money label stays with the column";
        EXPECT_EQ(component<CameraFollow>("RunCam").FollowObject.get(), &object(c.lead));
    }
}

}  // namespace
