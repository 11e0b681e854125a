// The camera brain following the live virtual camera: priorities, blends, noise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "engine/math/noise.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/vcam_module.h"
#include "engine/vcam/virtual_camera.h"
#include "support/app_fixture.h"

namespace {

using engine::CameraBrain;
using engine::Vector3;
using engine::VirtualCamera;

// Each case loads a small scene, steps whole frames and reads the pose the brain has written to
// the object named "Main", so every scene loaded through this fixture must contain a "Main" with a
// CameraBrain.
class CameraBrainTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        frameTime = 0.1f;  // the cases are written in tenths of a second
        // Comes before any scene is loaded, because the scene texts refer to components by type
        // name.
        engine::registerEngineTypes();
    }
    // start() has to run first, since the module is added through app. A failed ASSERT here
    // returns from load() only: the calling test carries on, so a bad scene also shows up as later
    // failures.
    void load(const std::string& json) {
        start();
        app->addModule(std::make_unique<engine::CameraBrainModule>());
        auto err = loadSceneText(json);
        ASSERT_FALSE(err) << *err;
    }
    // Looked up afresh on every call, and dereferenced unchecked: the path must name an object
    // that has a VirtualCamera at that moment.
    VirtualCamera& vcam(const std::string& path) { return *object(path).getComponent<VirtualCamera>(); }
    CameraBrain& brain() { return *object("Main").getComponent<CameraBrain>(); }
    engine::Transform& cam() { return object("Main").transform(); }
};

// Main starts at height 50, far from both virtual cameras, so the pose checks can't pass unless
// the brain has moved it. Run leads with 10 against 5 until a test raises Final.
constexpr const char* kTwoCameras = R"({"objects": [
    {"name": "Main", "position": [0, 50, 0], "components": [{"type": "Camera", "main": true}, {"type": "CameraBrain"}]},
    {"name": "Run", "position": [0, 3, -5], "rotation": [10, 0, 0], "components": [{"type": "VirtualCamera", "priority": 10}]},
    {"name": "Final", "position": [10, 8, -2], "rotation": [30, 90, 0], "components": [{"type": "VirtualCamera", "priority": 5}]}
]})";

TEST_F(CameraBrainTest, RaisingPriorityBlendsToTheCameraAndEndsExactlyOnIt) {
    load(kTwoCameras);
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &vcam("Run"));
    EXPECT_EQ(cam().position(), (Vector3{0, 3, -5})) << "the first live camera is a cut";
    EXPECT_FALSE(brain().blending());

    vcam("Final").priority = 15;
    // 0.1 s of the default 0.5 s blend, eased in and out (smoothstep): a fifth of the time covers
    // 10.4 % of the way (0.104 of the 10 across, 5 up), four fifths cover 89.6 %.
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &vcam("Final"));
    EXPECT_TRUE(brain().blending());
    EXPECT_NEAR(cam().position().x, 1.04f, 1e-4f);
    // The climb from 3 to 8 uses the same eased share as x: 3 + 0.104 * 5 = 3.52.
    EXPECT_NEAR(cam().position().y, 3.52f, 1e-4f);
    frames(3);
    EXPECT_NEAR(cam().position().x, 8.96f, 1e-4f);
    float turned = engine::angleBetween(cam().rotation(), object("Run").transform().rotation());
    EXPECT_GT(turned, 1.0f);
    // Strictly between no turn and the full turn: the rotation is blended along with the position
    // rather than switched at either end.
    EXPECT_LT(turned, engine::angleBetween(object("Final").transform().rotation(), object("Run").transform().rotation()));
    // The fifth tenth of a second completes the 0.5 s blend, so the position must match exactly,
    // not merely come close.
    frames(1);
    EXPECT_FALSE(brain().blending());
    EXPECT_EQ(cam().position(), (Vector3{10, 8, -2}));
    EXPECT_LT(engine::angleBetween(cam().rotation(), object("Final").transform().rotation()), 1e-3f);

    // Once live, the camera follows its virtual camera frame by frame.
    object("Final").transform().setPosition({12, 9, 4});
    frames(1);
    EXPECT_EQ(cam().position(), (Vector3{12, 9, 4}));

    // Without any live virtual camera, the camera stays where it is.
    object("Final").setActive(false);
    // Run has to go as well, or its priority of 10 would make it live again.
    object("Run").setActive(false);
    frames(2);
    EXPECT_EQ(brain().liveCamera(), nullptr);
    EXPECT_EQ(cam().position(), (Vector3{12, 9, 4}));
}

TEST_F(CameraBrainTest, InterruptedBlendContinuesFromWhereTheCameraIs) {
    load(kTwoCameras);
    frames(1);
    vcam("Final").priority = 15;
    // Two frames are 0.4 of the blend, eased to 0.352, so the camera stands at about x = 3.52 when
    // its destination vanishes.
    frames(2);
    Vector3 before = cam().position();
    object("Final").setActive(false);  // the blend's destination goes away halfway
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &vcam("Run"));
    Vector3 gap = before - Vector3{0, 3, -5};
    // The way back is a new blend starting at the current pose. Its first frame covers 10.4 % of
    // the gap, within the 20 % allowed; a restart from Final's pose or a cut to Run would exceed
    // it.
    EXPECT_LT(engine::distance(cam().position(), before), 0.2f * gap.length()) << "no jump back";
    // With the frame above this makes five, a full blend time counted from the interruption.
    frames(4);
    EXPECT_EQ(cam().position(), (Vector3{0, 3, -5}));
}

TEST_F(CameraBrainTest, CamerasDestroyedMidBlendLeaveNoStaleBlend) {
    load(kTwoCameras);
    frames(1);
    // The outgoing camera is destroyed halfway: the blend goes on from its last pose.
    vcam("Final").priority = 15;
    frames(1);
    engine::destroy(object("Run"));
    frames(1);  // destroyed at the end of this frame
    Vector3 before = cam().position();
    frames(1);
    EXPECT_TRUE(brain().blending());
    // This frame takes the blend from 0.4 to 0.6 of its time, eased from 0.352 to 0.648. That is
    // 0.296 of the 0.648 still to go, about 46 %, hence the limit of one half.
    EXPECT_LT(engine::distance(cam().position(), before), 0.5f * engine::distance(before, {10, 8, -2})) << "no jump";
    frames(2);
    EXPECT_FALSE(brain().blending());
    EXPECT_EQ(cam().position(), (Vector3{10, 8, -2}));

    // The incoming camera of a new blend is destroyed halfway, with no other camera left: the
    // camera stays where it is and no blend is reported.
    engine::SceneObject& next = world().createObject("Next");
    next.transform().setPosition({-10, 0, 0});
    next.addComponent<VirtualCamera>().priority = 20;  // found without a reload
    frames(2);
    EXPECT_EQ(brain().liveCamera(), &vcam("Next"));
    ASSERT_TRUE(brain().blending());
    // Final is switched off too, otherwise it would take over once Next is gone.
    object("Final").setActive(false);
    engine::destroy(next);
    frames(1);
    // Read only after the frame in which the destruction takes effect, so that the two frames
    // below must leave the pose untouched.
    Vector3 stopped = cam().position();
    frames(2);
    EXPECT_EQ(brain().liveCamera(), nullptr);
    EXPECT_FALSE(brain().blending());
    EXPECT_EQ(cam().position(), stopped);
    // Strictly between Final's x of 10 and Next's of -10: the camera stopped partway and snapped
    // to neither end.
    EXPECT_GT(stopped.x, -10.0f);
    EXPECT_LT(stopped.x, 10.0f);

    // A camera that turns up later is blended to from there.
    object("Final").setActive(true);
    frames(1);
    EXPECT_TRUE(brain().blending());
    EXPECT_LT(engine::distance(cam().position(), stopped), engine::distance(stopped, {10, 8, -2}));
    frames(5);
    EXPECT_EQ(cam().position(), (Vector3{10, 8, -2}));
}

TEST_F(CameraBrainTest, EqualPrioritiesGoToTheCameraEnabledLast) {
    // A and B give no priority and share the default, which has to lie above Low's 9 for the first
    // check to hold. B comes after A in the scene and so counts as enabled last.
    load(R"({"objects": [
        {"name": "Main", "components": [{"type": "CameraBrain", "blendTime": 0}]},
        {"name": "A", "position": [1, 0, 0], "components": [{"type": "VirtualCamera"}]},
        {"name": "B", "position": [2, 0, 0], "components": [{"type": "VirtualCamera"}]},
        {"name": "Low", "position": [3, 0, 0], "components": [{"type": "VirtualCamera", "priority": 9}]}
    ]})");
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &vcam("B"));
    // Switching A off and on makes it the most recently enabled, which decides the tie without
    // touching its priority.
    vcam("A").setEnabled(false);
    vcam("A").setEnabled(true);
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &vcam("A"));
    EXPECT_EQ(cam().position(), (Vector3{1, 0, 0})) << "a blend time of 0 cuts";
    engine::destroy(object("A"));
    engine::destroy(object("B"));
    frames(1);  // destroyed at the end of this frame
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &vcam("Low"));
}

TEST_F(CameraBrainTest, NoiseStageShakesOnlyWhileItsGainsAreRaised) {
    load(R"({"objects": [
        {"name": "Main", "components": [{"type": "Camera", "main": true}, {"type": "CameraBrain"}]},
        {"name": "Shaky", "position": [1, 2, 3], "rotation": [0, 45, 0],
         "components": [{"type": "VirtualCamera"},
                        {"type": "NoiseStage", "amplitudeGain": 0, "frequencyGain": 0,
                         "positionAmplitude": [1, 0.5, 0.25], "positionFrequency": [2, 3, 4],
                         "rotationAmplitude": [3, 3, 3]}]},
        {"name": "Still", "components": [{"type": "VirtualCamera", "priority": 1}]}
    ]})");
    VirtualCamera& shaky = vcam("Shaky");
    ASSERT_TRUE(shaky.noise());
    EXPECT_EQ(vcam("Still").noise(), nullptr);
    engine::Transform& pose = object("Shaky").transform();
    frames(5);
    EXPECT_EQ(cam().position(), pose.position()) << "gains of 0 give no offset";
    EXPECT_EQ(cam().rotation(), pose.rotation());

    shaky.noise()->amplitudeGain = 1.5f;
    shaky.noise()->frequencyGain = 2;
    std::vector<Vector3> offsets;
    for (int i = 0; i < 20; ++i) {
        frames(1, testsupport::kFrame);
        // Undoes the camera's 45 degree yaw. In world axes the x and z shakes would mix, and the
        // separate amplitude limits below would not apply.
        Vector3 local = pose.rotation().inverse() * (cam().position() - pose.position());
        EXPECT_LE(std::fabs(local.x), 1.5f * 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(local.y), 1.5f * 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(local.z), 1.5f * 0.25f + 1e-5f);
        // One axis can turn by at most 1.5 * 3 = 4.5, but three axes together can add up to more,
        // so the limit is doubled to 9.
        EXPECT_LE(engine::angleBetween(cam().rotation(), pose.rotation()), 1.5f * 3 * 2 + 1e-3f);
        offsets.push_back(local);
    }
    float travelled = 0;
    // Sums the path from frame to frame rather than comparing first and last, because noise may
    // wander back to where it began.
    for (size_t i = 1; i < offsets.size(); ++i) travelled += engine::distance(offsets[i], offsets[i - 1]);
    EXPECT_GT(travelled, 0.05f) << "the camera shakes";
    EXPECT_GT(engine::angleBetween(cam().rotation(), pose.rotation()), 1e-3f);

    // The gains are still raised here, so only the disabled state can account for the missing
    // offset.
    shaky.noise()->setEnabled(false);
    frames(1);
    EXPECT_EQ(cam().position(), pose.position()) << "a disabled stage adds nothing";
    shaky.noise()->setEnabled(true);
    // By now the noise has been running, so this shows that zero gains remove the offset
    // completely at a later time too, not just at the start.
    shaky.noise()->amplitudeGain = 0;
    shaky.noise()->frequencyGain = 0;
    frames(1);
    EXPECT_EQ(cam().position(), pose.position());
    EXPECT_EQ(cam().rotation(), pose.rotation());
}

TEST(PerlinNoise, SmoothBoundedAndZeroOnTheLattice) {
    float lo = 0, hi = 0, maxStep = 0;
    float prev = engine::perlin(-300);
    for (int i = 1; i <= 600000; ++i) {
        // Computed from i instead of adding 0.001 repeatedly, which would pile up rounding errors
        // over 600000 steps. The sweep from -300 to 300 spans more than two periods of 256 and
        // includes negative input.
        float x = -300 + i * 0.001f;
        float v = engine::perlin(x);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        maxStep = std::max(maxStep, std::fabs(v - prev));
        prev = v;
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.4f) << "uses its range";
    EXPECT_GT(hi, 0.4f);
    EXPECT_LT(maxStep, 0.01f) << "no jumps between neighbouring samples";
    // Whole numbers on both sides of zero and around the wrap at 256, where the noise must be
    // exactly 0.
    for (float x : {-257.0f, -1.0f, 0.0f, 1.0f, 2.0f, 255.0f, 256.0f, 1000.0f}) EXPECT_EQ(engine::perlin(x), 0.0f) << x;
    // Taken halfway between whole numbers, since on them both sides would be 0 whatever the
    // period.
    EXPECT_EQ(engine::perlin(0.5f), engine::perlin(256.5f)) << "period 256";
    // A shake whose time or frequency has run away stays still instead of going NaN.
    for (float x : {NAN, INFINITY, -INFINITY, 1e30f, -3e38f}) EXPECT_EQ(engine::perlin(x), 0.0f) << x;
}

}  // namespace
