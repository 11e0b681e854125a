// Timed sequences, delayed calls and tweens: timing, cancellation, and never a step on a dead owner.
#include <gtest/gtest.h>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/timing/tween.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"

namespace {

using engine::SceneObject;
using engine::Sequence;

class Waiter : public engine::Component {
    INDIGO_COMPONENT(Waiter)
public:
    std::vector<std::pair<std::string, int64_t>> log;  // step, frame
    int waves = 0;
    bool stopInside = false;
    // The names given here are what startSequence("Wave") and invoke("Ping") look up; a sequence
    // name that is not registered is refused with a warning.
    static void reflect(engine::Reflector<Waiter>& r) {
        r.sequence("Wave", &Waiter::Wave);
        r.operation("Ping", &Waiter::Ping);
    }
    void mark(const std::string& s) { log.push_back({s, engine::Time::frameCount()}); }
    void Ping() { mark("ping"); }
    // Each run ends by starting a new one by name, so the chain goes on until something stops it.
    // In frames of 0.1 s the wait of 0.25 s takes three frames, which puts the waves 0.3 s apart.
    Sequence Wave() {
        ++waves;
        mark("wave");
        co_await engine::wait(0.25f);
        if (stopInside) {
            // Stopping does not cut the running body short: it continues to its next wait and is
            // not resumed from there. The wait below is therefore needed for the stop to take
            // effect before the mark and the restart.
            stopAllSequences();
            co_await engine::wait(0.1f);
            mark("after-stop");  // never reached
        }
        startSequence("Wave");
    }
    Sequence Steps(float a, float b) {
        mark("s0");
        co_await engine::wait(a);
        mark("s1");
        co_await engine::wait(b);
        mark("s2");
    }
};
INDIGO_DEFINE_COMPONENT(Waiter)

// Begins one short wait (or delayed call) from its start or its first update.
class ShortWait : public engine::Component {
    INDIGO_COMPONENT(ShortWait)
public:
    float seconds = 0;
    bool delayedCall = false;
    bool fromStart = true;
    // Frame numbers begin at 0, so -1 can stand for "not yet".
    int64_t begun = -1, ended = -1;
    static void reflect(engine::Reflector<ShortWait>&) {}
    void onStart() override {
        if (fromStart) begin();
    }
    void onUpdate() override {
        // Updates come every frame; the check on begun keeps the wait from being started again.
        if (!fromStart && begun < 0) begin();
    }
    void begin() {
        // Taken before the wait starts, so that ended - begun counts the frames the wait took.
        begun = engine::Time::frameCount();
        if (delayedCall)
            invoke([this] { ended = engine::Time::frameCount(); }, seconds);
        else
            startSequence(Wait());
    }
    Sequence Wait() {
        co_await engine::wait(seconds);
        ended = engine::Time::frameCount();
    }
};
INDIGO_DEFINE_COMPONENT(ShortWait)

class TimingTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        frameTime = 0.1f;  // the cases are written in tenths of a second
        // Both types are registered before the application starts and before a component of either
        // type is added.
        engine::TypeRegistry::instance().add<Waiter>();
        engine::TypeRegistry::instance().add<ShortWait>();
        start();
        obj = &world().createObject("W");
        w = &obj->addComponent<Waiter>();
    }
    // Neither pointer owns anything. Once a test has destroyed obj and run a frame, both dangle
    // and must not be used.
    SceneObject* obj = nullptr;
    Waiter* w = nullptr;
};

TEST_F(TimingTest, WaitResumesOnFirstFrameAtOrPastTheWait) {
    // Started before the first frame at time 0; frames at dt 0.1 have times 0.1, 0.2, 0.3, ...
    w->startSequence(w->Steps(0.25f, 0.2f));
    EXPECT_EQ(w->log.size(), 1u) << "runs synchronously to its first wait";
    frames(6);
    // 0.25 is reached at the third frame (time 0.3); then 0.3 + 0.2 = 0.5 at the fifth frame.
    std::vector<std::pair<std::string, int64_t>> want{{"s0", 0}, {"s1", 2}, {"s2", 4}};
    // The first frame has number 0, so the third is 2 and the fifth is 4. The first step is logged
    // before a frame has run, when the count is already 0.
    EXPECT_EQ(w->log, want);
    EXPECT_EQ(app->scheduler().liveSequenceCount(), 0u);
}

TEST_F(TimingTest, ExactFrameMultiplesDoNotSlipAFrame) {
    w->startSequence(w->Steps(0.25f, 0.25f));
    // 31 frames cover the numbers 0 to 30, one more than needed. A wait that slipped by a frame
    // would still be logged, and would show up as a wrong number instead of a missing entry.
    frames(31, testsupport::kFrame);
    ASSERT_EQ(w->log.size(), 3u);
    EXPECT_EQ(w->log[1].second, 14) << "15 frames of 1/60 s";
    EXPECT_EQ(w->log[2].second, 29);
}

TEST_F(TimingTest, SequenceRestartingItselfByNameStopsOnStopAll) {
    EXPECT_TRUE(w->startSequence("Wave"));
    frames(10);  // 1 s: waves at 0, 0.3, 0.6, 0.9 (each waits 0.25, resumes on the next 0.1 step past it)
    EXPECT_EQ(w->waves, 4);
    w->stopAllSequences();
    EXPECT_EQ(w->runningSequenceCount(), 0u);
    // The fourth wave began at 0.9 s and would resume at 1.2 s, well inside these ten frames, so a
    // surviving sequence would raise the count.
    frames(10);
    EXPECT_EQ(w->waves, 4);
    EXPECT_FALSE(w->startSequence("NoSuch"));
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning, "No sequence named \"NoSuch\" on Waiter"), 1);
}

TEST_F(TimingTest, SequenceStoppingItselfFromInsideIsDestroyedSafely) {
    w->stopInside = true;
    w->startSequence("Wave");
    // The sequence resumes at 0.3 s and stops itself, and its second wait would end at 0.4 s.
    // Running to 0.5 s gives a faulty resume time to show itself.
    frames(5);
    EXPECT_EQ(w->waves, 1);
    EXPECT_EQ(app->scheduler().liveSequenceCount(), 0u);
    for (auto& [s, f] : w->log) EXPECT_NE(s, "after-stop");
}

TEST_F(TimingTest, DeactivationCancelsSequencesButNotDelayedCalls) {
    w->startSequence("Wave");
    w->invoke("Ping", 0.35f);
    obj->setActive(false);
    // Checked before a frame runs: deactivation releases the sequence at once, not at the next
    // update.
    EXPECT_EQ(app->scheduler().liveSequenceCount(), 0u);
    frames(5);
    EXPECT_EQ(w->waves, 1);
    ASSERT_EQ(w->log.size(), 2u);
    // The delay of 0.35 s is first reached at 0.4 s, in the fourth frame, which has number 3.
    // Entry 0 is the mark Wave made when it started.
    EXPECT_EQ(w->log[1], (std::pair<std::string, int64_t>{"ping", 3}));
    // Starting on an inactive object is refused with a warning.
    EXPECT_FALSE(w->startSequence("Wave"));
}

TEST_F(TimingTest, DestroyedOwnerNeverRunsSequencesCallsOrTweenSteps) {
    bool ran = false;
    w->startSequence("Wave");
    w->invoke([&] { ran = true; }, 0.3f);
    // The target outlives the owner, so the tween must end because of its owner and not because
    // its target is gone.
    SceneObject& target = world().createObject("Target");
    engine::tween::scale(*w, target, {2, 2, 2}, 1.0f).onUpdate([&] { ran = true; }).onComplete([&] { ran = true; });
    engine::destroy(*obj);
    frames(1);  // destroyed at the end of this frame; the tween is created this frame so has not advanced
    // Discards whatever ran while the owner was still alive. The 20 frames after it last 2 s,
    // longer than both the delayed call of 0.3 s and the tween of 1 s.
    ran = false;
    frames(20);
    EXPECT_FALSE(ran);
    EXPECT_EQ(app->scheduler().liveSequenceCount(), 0u);
    EXPECT_FALSE(engine::tween::isTweening(target));
}

TEST_F(TimingTest, TweenDiesWithItsTargetWithoutCompletion) {
    SceneObject& target = world().createObject("Target");
    bool completed = false;
    engine::tween::move(*w, target, {0, 0, 10}, 0.5f).onComplete([&] { completed = true; });
    frames(2);
    EXPECT_TRUE(engine::tween::isTweening(target));
    engine::destroy(target);
    // Only the target is destroyed; the owner w lives on. The tween would have ended at 0.5 s, and
    // these frames run to 1.2 s.
    frames(10);
    EXPECT_FALSE(completed);
}

TEST_F(TimingTest, PingPongScaleReturnsExactlyToStart) {
    SceneObject& target = world().createObject("Target");
    target.transform().setLocalScale({1, 2, 3});
    int completions = 0;
    // Two loops go out to 1.4 times the scale and back, 0.075 s each way. The whole takes 0.15 s,
    // or 9 frames of 1/60 s, and completion is reported once for both loops together.
    engine::tween::scale(*w, target, target.transform().localScale() * 1.4f, 0.075f).loops(2).onComplete([&] { ++completions; });
    EXPECT_TRUE(engine::tween::isTweening(target));
    frames(1, testsupport::kFrame);  // made this frame's... before it: advances from the first frame
    engine::Vector3 mid = target.transform().localScale();
    EXPECT_GT(mid.x, 1.0f);
    frames(20, testsupport::kFrame);
    // Compared exactly, not within a tolerance: the last step must leave the start value itself,
    // free of interpolation rounding.
    EXPECT_EQ(target.transform().localScale(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine::tween::isTweening(target));
}

TEST_F(TimingTest, TweenTimingMatchesWaitsAndDelayTakesStartLater) {
    SceneObject& target = world().createObject("Target");
    int64_t completedAt = -1;
    engine::tween::localMoveAxis(*w, target, engine::Axis::Y, -2.5f, 0.5f)
        .delay(0.25f)
        .ease(engine::Ease::Linear)
        .onComplete([&] { completedAt = engine::Time::frameCount(); });
    frames(1);
    target.transform().setLocalPosition({0, 1, 0});  // moved during the delay: the start value is taken after it
    frames(3);
    // Four frames make 0.4 s, of which 0.25 s were delay. The remaining 0.15 s are 0.3 of the
    // duration, so y is 1 - 3.5 * 0.3 = -0.05. The tween's time counts from the end of the delay,
    // not from the first frame after it.
    EXPECT_NEAR(target.transform().localPosition().y, 1.0f + (-2.5f - 1.0f) * 0.3f, 1e-4f);
    frames(10);
    EXPECT_EQ(completedAt, 7) << "at the first frame at or past 0.75 s, as a wait would resume";
    EXPECT_FLOAT_EQ(target.transform().localPosition().y, -2.5f);
}

TEST_F(TimingTest, TweensEndOnTheFrameAWaitOfTheSameLengthResumes) {
    // Float frame steps do not add up exactly (sixty steps of 1/60 s fall short of 1 s); tweens and
    // waits must round the same way.
    SceneObject& target = world().createObject("Target");
    struct Case {
        float delay, duration;
    };
    // The cases split the same total in different ways, 1 s as duration alone, as half delay and
    // half duration, and as delay alone, since each split adds up its time differently.
    for (Case c : {Case{0, 0.25f}, Case{0, 0.5f}, Case{0, 1.0f}, Case{0, 0.7f}, Case{0.5f, 0.5f}, Case{1.0f, 0}, Case{0, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", duration " << c.duration);
        // The same Waiter serves all cases, so old entries would shift the index read below.
        w->log.clear();
        int64_t tweenDone = -1;
        w->startSequence(w->Steps(c.delay + c.duration, 0));
        engine::tween::value(*w, target, 0, 1, c.duration, [](float) {}).delay(c.delay).onComplete([&] {
            tweenDone = engine::Time::frameCount();
        });
        // 150 frames are 2.5 s, more than the longest case of 2 s. Both the tween and the sequence
        // finish within the round, while tweenDone, which the callback holds by reference, still
        // exists.
        frames(150, testsupport::kFrame);
        ASSERT_GE(w->log.size(), 2u);
        EXPECT_EQ(tweenDone, w->log[1].second);
    }
}

TEST_F(TimingTest, KillAllFromATweenStepStopsEveryTweenWithoutTheirSteps) {
    SceneObject& target = world().createObject("Target");
    int laterSteps = 0;
    // The tween lasts exactly one frame of 0.1 s, so it completes in the first frame and calls
    // killAll while the tweens are being stepped. It is created first so that it is stepped ahead
    // of the other three.
    engine::tween::value(*w, target, 0, 1, 0.1f, [](float) {}).onComplete([&] { app->tweens().killAll(); });
    for (int i = 0; i < 3; ++i)
        engine::tween::moveAxis(*w, target, engine::Axis::X, 5, 0.5f).onUpdate([&] { ++laterSteps; }).onComplete([&] {
            ++laterSteps;
        });
    frames(10);
    EXPECT_EQ(laterSteps, 0) << "killed in the step of the first tween, before their own first step";
    EXPECT_FALSE(engine::tween::isTweening(target));
    EXPECT_EQ(app->tweens().count(), 0u);
}

// Coroutines for the next test; parameters live in the coroutine frame (a capturing lambda's would not).
Sequence noteAndWait(std::vector<std::string>& seen, std::string name) {
    seen.push_back(name);
    co_await engine::wait(0.1f);
    seen.push_back(name + " resumed");
}
Sequence stopEverySequenceOf(std::vector<std::string>& seen, Waiter& owner) {
    seen.push_back("inner");
    // This stops the calling sequence as well as the one that started it, since both belong to
    // owner. Each still runs on to its next wait.
    owner.stopAllSequences();
    co_await engine::wait(0.1f);
    seen.push_back("inner after stop");
}
Sequence startTheStopper(std::vector<std::string>& seen, Waiter& owner) {
    seen.push_back("outer");
    co_await engine::wait(0.1f);
    owner.startSequence(stopEverySequenceOf(seen, owner));
    seen.push_back("outer runs on to its next wait");
    co_await engine::wait(0.1f);
    seen.push_back("outer after stop");
}
Sequence deactivateAndRestart(std::vector<std::string>& seen, Waiter& victim) {
    co_await engine::wait(0.1f);
    victim.sceneObject().setActive(false);
    // Needed because an inactive object refuses new sequences. Deactivation has already cancelled
    // the old wait, and activating again does not bring it back.
    victim.sceneObject().setActive(true);
    victim.startSequence(noteAndWait(seen, "restarted"));
}

TEST_F(TimingTest, SequencesStoppingAndDeactivatingEachOtherInOneStep) {
    // Owner w: one sequence starts another that stops all of w's (the first is mid-resume, a third
    // waits). Owner B's sequence, resumed first in the same step, deactivates C, then reactivates and
    // restarts it; C's old wait is due in that step and must not resume, whatever record it reused.
    auto& killer = world().createObject("B").addComponent<Waiter>();
    auto& victim = world().createObject("C").addComponent<Waiter>();
    // The sequences hold references to this vector, so they must all be over before it goes out of
    // scope; the live count of zero at the end confirms that.
    std::vector<std::string> seen;
    // The starting order matters: this wait is due in the same step as the victim's, and must be
    // resumed first to cancel it in time.
    killer.startSequence(deactivateAndRestart(seen, victim));
    victim.startSequence(noteAndWait(seen, "victim"));
    w->startSequence(startTheStopper(seen, *w));
    w->startSequence(noteAndWait(seen, "sibling"));
    frames(5);
    // The first three entries are written while the sequences start. The step at 0.1 s adds
    // "restarted", "inner" and the outer line, while the victim's old wait and the sibling are
    // dropped. The step at 0.2 s resumes just the restarted sequence.
    EXPECT_EQ(seen, (std::vector<std::string>{"victim", "outer", "sibling", "restarted", "inner",
                                              "outer runs on to its next wait", "restarted resumed"}));
    EXPECT_EQ(app->scheduler().liveSequenceCount(), 0u);
}

TEST_F(TimingTest, PauseAllPausesOnlyExistingTweens) {
    SceneObject& a = world().createObject("A");
    SceneObject& b = world().createObject("B");
    engine::tween::moveAxis(*w, a, engine::Axis::X, 5, 0.2f);
    // Acts on the tweens that exist at the call and sets no lasting state: a stays at 0, while b,
    // created afterwards, arrives after two frames.
    engine::tween::pauseAll();
    engine::tween::moveAxis(*w, b, engine::Axis::X, 5, 0.2f);
    frames(5);
    EXPECT_EQ(a.transform().position().x, 0.0f);
    EXPECT_TRUE(engine::tween::isTweening(a)) << "a paused tween still counts";
    EXPECT_EQ(b.transform().position().x, 5.0f);
    EXPECT_FALSE(engine::tween::isTweening(b));
}

TEST_F(TimingTest, ValueAndRotationTweens) {
    SceneObject& t = world().createObject("T");
    std::vector<float> values;
    engine::tween::value(*w, t, 1, 0, 0.2f, [&](float v) { values.push_back(v); }).ease(engine::Ease::Linear);
    engine::tween::rotateY(*w, t, 90, 0.2f);
    frames(3);
    // A tween of 0.2 s takes two steps of 0.1 s, halfway and at the end. The third frame must not
    // call the setter again.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.5f, 1e-5f);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_NEAR(t.transform().eulerAngles().y, 90.0f, 1e-3f);

    SceneObject& r = world().createObject("R");
    engine::tween::rotateAround(*w, r, engine::Vector3::up(), -90, 0.0625f);
    frames(2);
    // A turn of -90 degrees reads back as 270. The duration is shorter than a frame, so the first
    // frame already ends the tween.
    EXPECT_NEAR(r.transform().rotation().toEuler().y, 270.0f, 1e-3f);
}

TEST_F(TimingTest, WaitsShorterThanAFrameEndOnTheNextFrame) {
    struct Case {
        float seconds;
        bool delayedCall, fromStart;
    };
    for (Case c : {Case{0, false, true}, Case{0, false, false}, Case{1e-7f, false, true}, Case{1e-7f, false, false},
                   Case{0, true, true}, Case{0, true, false}, Case{1e-7f, true, false}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.delayedCall ? " invoke" : " wait") + (c.fromStart ? " in start" : " in update"));
        auto& s = world().createObject("S").addComponent<ShortWait>();
        // onStart and begin read these settings, so they must be in place before the component
        // starts.
        s.seconds = c.seconds;
        s.delayedCall = c.delayedCall;
        s.fromStart = c.fromStart;
        frames(3);
        ASSERT_GE(s.begun, 0);
        // Even a wait of 0 s ends one frame later, not in the frame that began it, whether it was
        // begun from start or from update. Objects of earlier rounds stay in the world, so the
        // check is relative to begun.
        EXPECT_EQ(s.ended, s.begun + 1);
    }
}

TEST_F(TimingTest, PausedTweensDieWithTheirTargetAndResumeAllPlaysThemOn) {
    SceneObject& a = world().createObject("A");
    SceneObject& b = world().createObject("B");
    engine::tween::moveAxis(*w, a, engine::Axis::X, 4, 0.4f).ease(engine::Ease::Linear);
    engine::tween::moveAxis(*w, b, engine::Axis::X, 4, 0.4f);
    frames(1);  // made before the first frame: advanced once
    engine::tween::pauseAll();
    frames(3);
    // One frame of 0.1 s covers a quarter of the 0.4 s, so x is 1 of 4. The three paused frames
    // add nothing.
    EXPECT_FLOAT_EQ(a.transform().position().x, 1.0f);
    engine::destroy(b);
    frames(2);
    EXPECT_EQ(app->tweens().count(), 1u) << "the paused tween of the destroyed target is released";
    engine::tween::resumeAll();
    // One more frame brings x to 2. Had the paused time counted, the tween would already have
    // reached 4.
    frames(1);
    EXPECT_FLOAT_EQ(a.transform().position().x, 2.0f) << "plays on from where it was paused";
    frames(3);
    EXPECT_EQ(app->tweens().count(), 0u);
}

TEST_F(TimingTest, WaitsAndDelayedCallsOfADestroyedOwnerAreReleasedWithIt) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    w->invoke([held] { ++*held; }, 1000.0f);
    w->startSequence(w->Steps(1000.0f, 1.0f));
    // Leaves the closure's copy as the last owner of the integer, so watch expires exactly when
    // the closure is destroyed.
    held.reset();
    frames(1);
    EXPECT_FALSE(watch.expired()) << "held while the owner lives";
    engine::destroy(*obj);
    // Both waits of 1000 s are far from due, so they can be gone by now only through their owner's
    // destruction.
    frames(2);
    EXPECT_TRUE(watch.expired()) << "the delayed call's closure went with its owner";
    EXPECT_EQ(app->scheduler().waitingCount(), 0u);
}

}  // namespace
