// The run and finale cameras: following at the offset taken before the first frame (height only in
// final mode), and a shake on the camera's noise stage that stops by the delayed call "StopNoise".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/virtual_camera.h"
#include "framework/support/flow_fixture.h"
#include "game/game_types.h"
#include "runner/camera_follow.h"
#include "runner/camera_shake.h"

namespace {

using engine::Vector3;

void expectAt(Vector3 got, Vector3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class CameraTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        game::registerGameTypes();
    }
    // A lead pant at the origin, a higher object, and a camera 0.5 right, 4 up and 5.5 behind the pant.
    // `follow` is the CameraFollow's object entry (fields and "enabled").
    void load(const std::string& follow, const std::string& cameraParent = "") {
        std::string camera = R"({"name": "Cam", "position": [0.5, 4, -5.5], "components": [
            {"type": "VirtualCamera"}, {"type": "CameraFollow", "FollowObject": "/Pant", )" + follow + "}]}";
        loadScene(R"({"objects": [{"name": "Pant"}, {"name": "Bundle", "position": [0, 2, 0]}, )" +
                  (cameraParent.empty() ? camera
                                        : R"({"name": "Rig", "position": )" + cameraParent + R"(, "children": [)" +
                                              camera + "]}") +
                  "]}");
    }
    engine::Transform& pant() { return object("Pant").transform(); }
    CameraFollow& follow() { return component<CameraFollow>(cameraPath()); }
    Vector3 camera() { return object(cameraPath()).transform().position(); }
    std::string cameraPath() { return world().findByPath("Rig") ? "Rig/Cam" : "Cam"; }
};

TEST_F(CameraTest, EachFrameClosesAFixedShareOfTheDistanceAndOnlyFinalModeFollowsTheHeight) {
    struct Case {
        const char* fields;
        float dt;
        Vector3 afterOneFrame;
    };
    // The pant jumps to (2, 3, 10): the goal is (2.5, 7, 4.5).
    const Case cases[] = {
        // 1/60 s: x closes 5/60 (8.3 %) of 2, z 20/60 (33 %) of 10; the height stays.
        {R"("isFinalGame": false)", 1.0f / 60, {0.5f + 2.0f / 12, 4, -5.5f + 10.0f / 3}},
        {R"("isFinalGame": true)", 1.0f / 60, {0.5f + 2.0f / 12, 4 + 3.0f / 12, -5.5f + 10.0f / 3}},
        // Not following: nothing moves.
        {R"("isFinalGame": true, "isFollowing": false)", 1.0f / 60, {0.5f, 4, -5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " dt " + std::to_string(c.dt));
        load(c.fields);
        frames(1);
        expectAt(follow().dist, {0.5f, 4, -5.5f}, 1e-6f, "offset taken before the first frame");
        expectAt(camera(), {0.5f, 4, -5.5f}, 1e-5f, "already at its offset");
        pant().setPosition({2, 3, 10});
        frames(1, c.dt);
        expectAt(camera(), c.afterOneFrame, 1e-4f, "one frame after the jump");
    }
}

TEST_F(CameraTest, AStillGoalIsClosedAtTheSamePaceAtAnyFrameTime) {
    // The camera is put off its goal by (2, 3, 10); per 1/60 s it closes 1/12 of x and y and 1/3 of z,
    // so after t seconds (11/12)^(60 t) and (2/3)^(60 t) of the gap are left, in one frame or many.
    struct Case {
        float dt;
        int frames;
    };
    const Case cases[] = {{1.0f / 60, 6}, {1.0f / 30, 3}, {0.05f, 2}, {0.1f, 1}, {1.0f / 144, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        load(R"("isFinalGame": true)");
        frames(1);
        object(cameraPath()).transform().setPosition(Vector3{0.5f, 4, -5.5f} + Vector3{2, 3, 10});
        frames(c.frames, c.dt);
        const float t = c.dt * static_cast<float>(c.frames) * 60;
        const float side = std::pow(11.0f / 12, t), forward = std::pow(2.0f / 3, t);
        expectAt(camera(), {0.5f + 2 * side, 4 + 3 * side, -5.5f + 10 * forward}, 1e-4f, "the same share of the gap left");
    }
}

TEST_F(CameraTest, ANewFollowObjectKeepsTheOffsetAndAFinalCameraRisesWithIt) {
    load(R"("isFinalGame": true)");
    frames(1);
    follow().FollowObject = engine::Ref<engine::SceneObject>(&object("Bundle"));
    frames(120);
    expectAt(camera(), Vector3{0, 2, 0} + Vector3{0.5f, 4, -5.5f}, 1e-3f, "2 units higher, same offset");
}

TEST_F(CameraTest, ACameraStartedLaterTakesItsOffsetFromWhereThePantStandsThen) {
    struct Case {
        const char* fields;
        const char* why;
    };
    const Case cases[] = {
        {R"("enabled": false, "isFinalGame": true)", "disabled until the pant has moved on"},
        {R"("FollowObject": null, "isFinalGame": true)", "nothing to follow until the pant has moved on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        loadScene(R"({"objects": [{"name": "Pant"}, {"name": "Cam", "position": [0.5, 4, -5.5], "components": [
            {"type": "CameraFollow", )" + std::string(c.fields) + "}]}]}");
        frames(5);
        pant().setPosition({0, 0, 20});
        follow().FollowObject = engine::Ref<engine::SceneObject>(&object("Pant"));
        follow().setEnabled(true);
        frames(1);
        expectAt(follow().dist, {0.5f, 4, -25.5f}, 1e-5f, "the offset from where the pant stands now");
        frames(60);
        expectAt(camera(), {0.5f, 4, -5.5f}, 1e-5f, "no jump: the offset keeps it where it was");
    }
}

TEST_F(CameraTest, ACameraUnderAMovedParentFollowsInWorldPositions) {
    load(R"("isFinalGame": false)", "[0, 0, 10]");
    frames(1);
    pant().setPosition({0, 0, 30});
    frames(120);
    // World offset (0.5, 4, 4.5) from the pant, whatever the parent's own z.
    expectAt(camera(), {0.5f, 4, 34.5f}, 1e-3f, "at the pant plus the offset");
}

class CameraShakeTest : public CameraTest {
protected:
    void loadShake(bool withNoise = true) {
        loadScene(std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "VirtualCamera"}, )") +
                  (withNoise ? R"({"type": "NoiseStage", "amplitudeGain": 0, "frequencyGain": 0}, )" : "") +
                  R"({"type": "CameraShake"}]}]})");
        frames(1);
    }
    CameraShake& shake() { return component<CameraShake>("Cam"); }
    std::pair<float, float> gains() {
        auto& n = component<engine::NoiseStage>("Cam");
        return {n.amplitudeGain, n.frequencyGain};
    }
};

TEST_F(CameraShakeTest, AShakeHoldsItsGainsForItsTimeThenStopNoiseZeroesThem) {
    loadShake();
    EXPECT_EQ(shake().noise.get(), &component<engine::NoiseStage>("Cam")) << "found before the first frame";
    shake().Shake(1.5f, 2, 0.3f);
    EXPECT_EQ(gains(), std::make_pair(1.5f, 2.0f));
    frames(17);
    EXPECT_EQ(gains(), std::make_pair(1.5f, 2.0f)) << "0.28 s";
    frames(2);
    EXPECT_EQ(gains(), std::make_pair(0.0f, 0.0f)) << "after 0.3 s";
}

TEST_F(CameraShakeTest, ALaterShakeEndsAtTheFirstScheduledStop) {
    loadShake();
    shake().Shake(1, 1, 0.3f);
    frames(6);
    shake().Shake(2, 3, 1.0f);
    frames(11);
    EXPECT_EQ(gains(), std::make_pair(2.0f, 3.0f));
    frames(2);
    EXPECT_EQ(gains(), std::make_pair(0.0f, 0.0f)) << "the first StopNoise is not cancelled";
}

TEST_F(CameraShakeTest, ACameraWithoutANoiseStageCannotShakeAndSaysSo) {
    loadShake(false);
    shake().Shake(1.5f, 2, 0.3f);
    frames(30);
    EXPECT_EQ(warnings("CameraShake: the camera Cam has no NoiseStage; it cannot shake"), 1);
}

// The game's camera templates: the main camera follows the run camera behind the lead pant, hands
// over to the finale camera riding with the column when it outranks the run camera, and that one rises
// with the money tower once it follows in final mode.
class CameraRigTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        std::filesystem::copy(INDIGO_SOURCE_ASSETS, assetsDir,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        loadScene(R"({"objects": [
            {"id": "main", "template": "main-camera"},
            {"id": "run", "template": "run-camera", "components": [{"type": "CameraFollow", "FollowObject": "#pant0"}]},
            {"id": "player", "name": "Player", "children": [
                {"id": "pant0", "name": "Pant0"},
                {"id": "finale", "template": "finale-camera"}]},
            {"id": "bundle", "name": "Bundle", "position": [0, 0.5, 120]}]})");
    }
    Vector3 mainCamera() { return object("MainCamera").transform().position(); }
    Vector3 at(const char* path) { return object(path).transform().position(); }
};

TEST_F(CameraRigTest, TheMainCameraFollowsTheRunThenTheFinaleCameraUpTheTower) {
    ASSERT_EQ(engine::Camera::main(), &component<engine::Camera>("MainCamera"));
    // The column runs forward at 9 units per second for two seconds.
    for (int f = 0; f < 120; ++f) {
        object("Player").transform().setPosition({0, 0, 9.0f * static_cast<float>(f + 1) / 60});
        frames(1);
    }
    const Vector3 pant = at("Player/Pant0");
    EXPECT_NEAR(at("RunCamera").x - pant.x, 0.51f, 1e-4f);
    EXPECT_NEAR(at("RunCamera").y - pant.y, 3.86f, 1e-4f);
    EXPECT_NEAR(at("RunCamera").z - pant.z, -5.53f, 0.5f) << "a short lag behind a running column";
    expectAt(mainCamera(), at("RunCamera"), 1e-4f, "the main camera sits on the live run camera, unshaken");

    // The finish line raises the finale camera above the run camera; after the blend the main camera is there.
    component<engine::VirtualCamera>("Player/FinaleCamera").priority = 15;
    frames(61);
    expectAt(mainCamera(), at("Player/FinaleCamera"), 1e-4f, "handed over to the finale camera");

    // The last pant hung: detached, pointed at the base bundle, following in final mode.
    object("Player/FinaleCamera").transform().setParent(nullptr, true);
    auto& finale = component<CameraFollow>("FinaleCamera");
    EXPECT_FALSE(finale.enabled()) << "the finale camera waits, disabled, until the last pant is hung";
    finale.FollowObject = engine::Ref<engine::SceneObject>(&object("Bundle"));
    finale.isFinalGame = true;
    finale.setEnabled(true);
    frames(1);
    const Vector3 offset = finale.dist;
    object("Bundle").transform().setPosition({0, 3.5f, 120});
    frames(120);
    expectAt(at("FinaleCamera"), at("Bundle") + offset, 1e-3f, "risen with the tower at the same offset");
    expectAt(mainCamera(), at("FinaleCamera"), 1e-4f, "and the main camera with it");
}

}  // namespace
