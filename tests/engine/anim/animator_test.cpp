// The animator: triggers recorded with their frames, state switches, time in the state.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"

namespace {

using engine::Animator;
using engine::AnimatorTrigger;

// Fires "release" on its target from its next update once armed; it updates before the animator.
class Firer : public engine::Component {
    INDIGO_COMPONENT(Firer)
public:
    engine::Ref<Animator> target;
    // Not listed in reflect(), so a scene file cannot set it: a test arms it directly, and the
    // next update fires once and clears it.
    bool armed = false;
    static void reflect(engine::Reflector<Firer>& r) { r.field("target", &Firer::target); }
    void onUpdate() override {
        // The target is tested too because a Ref reads false once its object is gone. The flag
        // drops either way, so an armed Firer without a target does not fire later.
        if (armed && target) target->setTrigger("release");
        armed = false;
    }
};
INDIGO_DEFINE_COMPONENT(Firer)

class AnimatorTest : public testsupport::AppFixture {
protected:
    // The types must be registered before the scene loads, since the file names its components by
    // type. A failed load ends the setup with the loader's own message.
    void SetUp() override {
        AppFixture::SetUp();
        engine::registerEngineTypes();
        engine::TypeRegistry::instance().add<Firer>();
        // Pant lists no states and so works with the animator's own, which take in "default",
        // "run" and "release" but not "jump". Figure's list replaces them, which is why "release"
        // moves Pant and leaves Figure in "idle".
        testsupport::writeFile(assetsDir / "scenes/s.json", R"({"objects": [
            {"name": "Firer", "components": [{"type": "Firer", "target": "#pant"}]},
            {"id": "pant", "name": "Pant", "components": [{"type": "Animator"}]},
            {"name": "Figure", "components": [{"type": "Animator", "states": ["idle", "run"]}]}
        ]})");
        start();
        auto err = app->loadSceneFileNow(assetsDir / "scenes/s.json");
        ASSERT_FALSE(err) << *err;
    }
};

TEST_F(AnimatorTest, TriggersNamingAStateSwitchToIt) {
    Animator& a = component<Animator>("Pant");
    EXPECT_EQ(a.state(), "default");
    EXPECT_EQ(component<Animator>("Figure").state(), "idle") << "the first listed state";
    frames(2);  // frames 0 and 1
    EXPECT_FLOAT_EQ(a.stateTime(), 2 * testsupport::kFrame);

    // Fired between frames, the switch takes effect at once and sets the time back to zero; the
    // three frames that follow then count in full.
    a.setTrigger("run");
    EXPECT_EQ(a.state(), "run");
    EXPECT_EQ(a.stateTime(), 0.0f);
    frames(3);  // frames 2..4
    EXPECT_NEAR(a.stateTime(), 3 * testsupport::kFrame, 1e-6f);
    a.setTrigger("run");
    EXPECT_NEAR(a.stateTime(), 3 * testsupport::kFrame, 1e-6f) << "the current state keeps playing";
    a.setTrigger("jump");
    EXPECT_EQ(a.state(), "run") << "an unknown trigger is only recorded";
    a.setTrigger("release");
    EXPECT_EQ(a.state(), "release");
    // A trigger carries the number of the last frame run: the first "run" came after frames 0 and
    // 1, the others after frame 4. The repeated "run" and the unknown "jump" are recorded although
    // neither changed the state.
    EXPECT_EQ(a.triggers(), (std::deque<AnimatorTrigger>{{"run", 1}, {"run", 4}, {"jump", 4}, {"release", 4}}));

    component<Animator>("Figure").setTrigger("release");
    EXPECT_EQ(component<Animator>("Figure").state(), "idle") << "not one of this animator's states";
}

TEST_F(AnimatorTest, StateTimeCountsOnlyEnabledFramesAfterTheSwitch) {
    Animator& a = component<Animator>("Pant");
    // A trigger fired from an update counts from the next frame on, whatever the update order.
    component<Firer>("Firer").armed = true;
    // Firer triggers within this frame and the animator updates after it, yet the time stays at
    // zero; only the following frame adds its kFrame.
    frames(1);
    EXPECT_EQ(a.state(), "release");
    EXPECT_EQ(a.stateTime(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(a.stateTime(), testsupport::kFrame);
    a.setEnabled(false);
    frames(2);
    EXPECT_FLOAT_EQ(a.stateTime(), testsupport::kFrame);

    // With the earlier "release" this makes 301 triggers, so the oldest 45 have to go, "release"
    // among them.
    for (int i = 0; i < 300; ++i) a.setTrigger("default");
    EXPECT_EQ(a.triggers().size(), 256u) << "a bounded history (the run report's docs promise the last 256), newest kept";
    EXPECT_EQ(a.triggers().back().name, "default");
}

}  // namespace
