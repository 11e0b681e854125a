// The column on the player root: linking at set-up, ReArrange, the Wave, the collection label's
// fade, MoneyFollowText, and the empty column stopping (and losing) the run.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/timing/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/actions/game_flow_actions.h"
#include "pants/pant_script.h"
#include "runner/game_manager.h"
#include "runner/money_follow_text.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// Tests load a small run scene, run one frame so that set-up has linked the column, then disturb
// it by editing player().pants, booking a gain or starting a Wave, and step frames of 1/60 s to
// watch the result. The helpers look objects up by path on every call, so they still work after a
// scene is reloaded. A pant erased from the list stays in the scene and can still be inspected.
// labelText() dereferences label(), so it may only be used while a collection label exists.
class PantColumnTest : public testsupport::GameFixture {
protected:
    GameManager& gm() { return component<GameManager>("Game"); }
    PlayerScript& player() { return component<PlayerScript>("Player"); }
    PantScript& pant(int i) { return component<PantScript>("Player/Pant" + std::to_string(i)); }
    engine::SceneObject* label() { return player().CollectedTotalMoneyCanvas.get(); }
    engine::Text& labelText() { return *label()->child(0)->getComponent<engine::Text>(); }
    // A gain as the pickup, the washing and the painting make it.
    void gain(int amount) {
        gm().totalCash += amount;
        player().MoneyPop(amount, "+$" + std::to_string(amount));
    }
};

TEST_F(PantColumnTest, SetUpLinksTheStartingColumn) {
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        // googletest has already run SetUp before the body, so each pass first ends that
        // application and then starts a fresh one for its own column length.
        TearDown();
        SetUp();
        loadRun(testsupport::column(n));
        frames(1);
        EXPECT_EQ(player().manager.get(), &gm());
        EXPECT_EQ(gm().firstPant.get(), &object("Player/Pant0"));
        // The lead pant's prevPant is the root itself, not null. With n = 1 the loop below has
        // nothing to check.
        EXPECT_EQ(pant(0).prevPant.get(), &object("Player"));
        EXPECT_EQ(pant(0).PlayerParent.get(), &object("Player"));
        EXPECT_TRUE(pant(0).isAllowedToStayInStack);
        EXPECT_FALSE(pant(0).isAllowedToFollow) << "the lead pant does not follow";
        for (int i = 1; i < n; ++i) {
            EXPECT_EQ(pant(i).prevPant.get(), &object("Player/Pant" + std::to_string(i - 1)));
            EXPECT_TRUE(pant(i).isAllowedToFollow);
            EXPECT_TRUE(pant(i).isAllowedToStayInStack);
        }
    }
}

TEST_F(PantColumnTest, ReArrangeRelinksAfterAPantLeft) {
    loadRun(testsupport::column(4));
    frames(1);
    auto& pants = player().pants;
    pants.erase(pants.begin());  // the lead pant leaves, as a human takes it
    pants.erase(pants.begin() + 1);
    player().ReArrange();
    EXPECT_EQ(gm().firstPant.get(), &object("Player/Pant1"));
    EXPECT_EQ(pant(3).prevPant.get(), &object("Player/Pant1"));
    EXPECT_EQ(pant(1).prevPant.get(), &object("Player")) << "the lead follows nothing";
    EXPECT_FALSE(pant(1).isAllowedToFollow) << "the lead was handed on: the new one is steered";
    EXPECT_FLOAT_EQ(localPos("Player/Pant1").z, 0) << "where the lead stood";
}

TEST_F(PantColumnTest, WavePulsesFromTheFrontToTheLeadPant) {
    loadRun(testsupport::column(5));
    frames(1);
    player().startSequence("Wave");
    std::vector<int> pulsing;
    for (int f = 0; f < 20; ++f) {
        // Pants are scanned in ascending order and noted once, when first seen tweening. Two that
        // began between the same samples would be noted lowest first, so the expected 4, 3, 2, 1,
        // 0 also proves that they start in different frames.
        for (int i = 0; i < 5; ++i)
            if (engine::tween::isTweening(object("Player/Pant" + std::to_string(i))) &&
                std::find(pulsing.begin(), pulsing.end(), i) == pulsing.end())
                pulsing.push_back(i);
        frames(1);
    }
    EXPECT_EQ(pulsing, (std::vector<int>{4, 3, 2, 1, 0}));
    frames(10);
    EXPECT_FLOAT_EQ(object("Player/Pant2").transform().localScale().x, 1) << "each pulse goes up and back";
}

TEST_F(PantColumnTest, WaveSkipsAPulsingPantAndEndsWhenTheColumnShrank) {
    loadRun(testsupport::column(3));
    frames(1);
    player().startSequence("Wave");
    player().startSequence("Wave");  // a second pickup in the same frame
    frames(1);
    // Only Pant0 stays listed while the waves started for three pants may still be under way, so
    // they must cope with a column shorter than the one they began with.
    player().pants.resize(1);
    frames(10);
    // This is an upper bound rather than an equality, so a pulse that has not finished yet passes
    // too.
    EXPECT_LE(object("Player/Pant2").transform().localScale().x, 1.4f + 1e-4f) << "pulsed once, not twice";
}

TEST_F(PantColumnTest, CollectionLabelFadesInThenOutInTwelveFrames) {
    loadRun(testsupport::column(1));
    frames(1);
    gain(10);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(labelText().text(), "$10");
    EXPECT_EQ(label()->parent(), &object("Player"));
    EXPECT_FLOAT_EQ(label()->transform().localPosition().y, 1.35f);
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Info, "pos=" + engine::toString(engine::Vector3{-0.4f, 1.35f, 0})), 1);
    frames(1);
    EXPECT_FLOAT_EQ(labelText().color().a, 1.2f);
    // It stays at 1.2 until the timer has run out, about a second after the gain; then it takes
    // twelve frames of -0.1 to vanish.
    int frame = 1, firstFadeFrame = 0;
    while (player().startTimerForCollection && frame < 100) {
        frames(1);
        ++frame;
        if (!firstFadeFrame && labelText().color().a < 1.2f) firstFadeFrame = frame;
        if (!firstFadeFrame) {
            ASSERT_FLOAT_EQ(labelText().color().a, 1.2f) << frame;
        }
    }
    EXPECT_GE(firstFadeFrame, 60);
    EXPECT_LE(firstFadeFrame, 61);
    EXPECT_EQ(frame - firstFadeFrame + 1, 12);
    EXPECT_EQ(player().collectedTotalMoney, 0);
    frames(1);
    EXPECT_EQ(label(), nullptr) << "destroyed";
}

TEST_F(PantColumnTest, CollectionLabelLastsAsLongAtEveryFrameRate) {
    // At 60 fps: a second at 1.2, then twelve frames of -0.1 (0.2 s). The steps scale with the frame
    // time, so it is gone after 1.2 s at any rate (within a frame).
    for (int fps : {30, 60, 120, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        TearDown();
        SetUp();
        const float dt = 1.0f / static_cast<float>(fps);
        loadRun(testsupport::column(1));
        frames(1, dt);
        gain(10);
        engine::Ref<engine::SceneObject> shown(label());
        int frame = 0;
        while (shown && frame < 1000) {
            frames(1, dt);
            ++frame;
        }
        EXPECT_NEAR(static_cast<float>(frame) * dt, 1.2f, 1.5f / 60) << "seconds the label was shown";
    }
}

TEST_F(PantColumnTest, GainsHalfASecondApartKeepOneLabelAndItsSum) {
    loadRun(testsupport::column(1));
    frames(1);
    gain(10);
    engine::Ref<engine::SceneObject> first(label());
    frames(30);
    gain(10);
    EXPECT_EQ(label(), first.get());
    EXPECT_EQ(labelText().text(), "$20");
    EXPECT_EQ(component<engine::Text>("Player/LabelHolder/LabelParent/MoneyText").text(), "$20");
    // The pop label starts 0.45 above the money label's centre (clear of it and of the total under it)
    // and rises 0.5 further as it fades out in 0.45 s; a gain within 0.25 s of its birth merges into it.
    engine::SceneObject* pop = object("Player").child(object("Player").childCount() - 1);
    ASSERT_NE(pop, first.get());
    engine::Ref<engine::SceneObject> popRef(pop);
    const float plateY = object("Player").transform().inverseTransformPoint(
                             object("Player/LabelHolder/LabelParent/MoneyText").transform().position()).y;
    EXPECT_EQ(pop->child(0)->getComponent<engine::Text>()->text(), "+$10");
    EXPECT_FLOAT_EQ(pop->transform().localPosition().y, plateY + 0.45f);
    EXPECT_TRUE(pop->getComponent<MoneyFollowText>()->isFollow);
    frames(9);
    EXPECT_NEAR(pop->transform().localPosition().y, plateY + 0.45f + 0.5f * (9.0f / 60) / PlayerScript::kPopLife, 1e-4f);
    gain(14);
    EXPECT_EQ(object("Player").child(object("Player").childCount() - 1), pop) << "no second pop";
    EXPECT_EQ(pop->child(0)->getComponent<engine::Text>()->text(), "+$24");
    EXPECT_NEAR(pop->transform().localPosition().y, plateY + 0.45f + 0.5f * (9.0f / 60) / PlayerScript::kPopLife, 1e-4f)
        << "it rises on";
    EXPECT_EQ(labelText().text(), "$34");
    // A gain after the merge window starts a pop of its own, under the older one, which has risen.
    frames(7);
    gain(5);
    engine::SceneObject* next = object("Player").child(object("Player").childCount() - 1);
    EXPECT_NE(next, pop);
    EXPECT_EQ(next->child(0)->getComponent<engine::Text>()->text(), "+$5");
    EXPECT_GT(pop->transform().localPosition().y - next->transform().localPosition().y, 0.25f);
    frames(static_cast<int>(PlayerScript::kPopLife * 60) + 1);
    EXPECT_FALSE(popRef) << "a risen pop goes";
    frames(40);
    EXPECT_EQ(label(), first.get()) << "one second after the last gain it is still there";
    frames(30);
    EXPECT_EQ(label(), nullptr);
}

TEST_F(PantColumnTest, PopLabelFollowsTheLabelAndStaysWhenItIsGoneUntilItHasRisen) {
    loadRun(testsupport::column(1));
    frames(1);
    gain(10);
    gain(10);
    engine::SceneObject* pop = object("Player").child(object("Player").childCount() - 1);
    engine::Ref<engine::SceneObject> popRef(pop);
    object("Player/Pant0").transform().setLocalPosition({2, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(pop->transform().localPosition().x, 1.6f) << "label at the lead pant's x - 0.4";
    engine::destroy(*label());
    frames(1);
    object("Player/Pant0").transform().setLocalPosition({-2, 0, 0});
    frames(1);
    ASSERT_TRUE(popRef);
    EXPECT_FLOAT_EQ(popRef->transform().localPosition().x, 1.6f) << "a destroyed followObject leaves it in place";
    EXPECT_FALSE(player().startTimerForCollection) << "a label destroyed elsewhere ends the streak";
    EXPECT_EQ(player().collectedTotalMoney, 0);
    gain(5);
    ASSERT_NE(label(), nullptr) << "the next gain starts a new label";
    EXPECT_EQ(labelText().text(), "$5");
}

TEST_F(PantColumnTest, EmptyColumnStopsTheRunAndLosesTheLevelOnce) {
    loadRun(testsupport::column(2).speed(5));
    int failed = 0;
    frames(1);
    auto* flow = Reusable::GameFlowActions::Instance.get();
    flow->onLevelFailed.subscribe(gm(), "probe", [&] { ++failed; });
    // The finger goes down and is never lifted, so isTouched can only become false below because
    // the empty column clears it.
    frameWith({down(500)});
    player().pants.clear();
    frames(3);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(gm().isFailed);
    EXPECT_FALSE(gm().isGameStarted);
    EXPECT_FALSE(gm().isForward);
    EXPECT_FALSE(gm().isTouched);
    EXPECT_FALSE(component<engine::Image>("TouchCanvas/Panel").raycastTarget);
    // The flags are forced back on to show that the empty column is handled again in later frames
    // while the failure event is not raised a second time.
    gm().isGameStarted = true;
    gm().isForward = true;
    frames(1);
    EXPECT_FALSE(gm().isForward) << "set again every frame while empty";
    EXPECT_EQ(failed, 1);
}

TEST_F(PantColumnTest, AColumnEmptiedInTheFinaleOrAfterTheWinIsNoFailure) {
    // A level ends once: emptied past the finish line, by hanging its last pant (an end platform
    // reached with no finish line before it) or after the win, the column does not lose the level.
    struct Case {
        const char* name;
        void (*set)(GameManager&, PlayerScript&);
    };
    const Case cases[] = {
        {"past the finish line", [](GameManager& g, PlayerScript&) { g.isPassedFinishLine = true; }},
        {"last pant hung", [](GameManager&, PlayerScript& p) { p.index = 1; }},
        {"already completed", [](GameManager& g, PlayerScript&) { g.isSuccess = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        loadRun(testsupport::column(1));
        int failed = 0;
        frames(1);
        Reusable::GameFlowActions::Instance->onLevelFailed.subscribe(gm(), "probe", [&] { ++failed; });
        frameWith({down(500)});
        c.set(gm(), player());
        player().pants.clear();
        frames(2);
        EXPECT_TRUE(gm().isFailed) << "the column is empty";
        EXPECT_FALSE(gm().isLevelLost);
        EXPECT_EQ(failed, 0);
    }
    // And a lost level stays lost: losing again raises nothing more.
    loadRun(testsupport::column(1));
    int failed = 0;
    frames(1);
    Reusable::GameFlowActions::Instance->onLevelFailed.subscribe(gm(), "probe", [&] { ++failed; });
    gm().LoseLevel();
    gm().LoseLevel();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(gm().isLevelLost);
}

}  // namespace
