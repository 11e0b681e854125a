// Cameras: pixel/viewport/world conversions, the matrices handed to the renderer, the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "support/app_fixture.h"

namespace {

using engine::Camera;
using engine::Vector3;

// Checks that a camera's conversions between screen pixels, viewport and world agree with each
// other, with hand-computed values and with the matrices used for drawing. Each test loads a small
// JSON scene, sets the screen size on the application's input, and asks the Camera found by object
// name. Screen and viewport points start at the bottom left, and their z is the distance in front
// of the camera. Later tests cover a render texture replacing the screen, the choice of the main
// camera, and rejected scene fields. Points are compared axis by axis within a tolerance, so a
// failure names the axis.
void expectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Scenes name components by a type string, so the types are registered before a scene is
        // loaded.
        engine::registerEngineTypes();
    }
    // Starts the application itself, so a test calls this instead of start(), and touches app only
    // afterwards. The ASSERT leaves just this helper; the calling test goes on.
    void load(const std::string& json) {
        start();
        auto err = loadSceneText(json);
        ASSERT_FALSE(err) << *err;
    }
    Camera& camera(const std::string& path) { return component<Camera>(path); }
};

TEST_F(CameraTest, OrthographicCameraMapsPixelsToWorldLinearly) {
    load(R"({"objects": [{"name": "Orto", "position": [3, 1, -10],
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 10}]}]})");
    app->input().setScreenSize({1000, 2000});  // aspect 0.5: 2 * 10 * 0.5 = 10 world units across
    Camera& cam = camera("Orto");
    // The two points are 50 pixels apart on a row: 50 * 10 / 1000 = 0.5 world units, whatever
    // their depth.
    Vector3 a = cam.screenToWorldPoint({500, 700, 10});
    Vector3 b = cam.screenToWorldPoint({550, 700, 10});
    EXPECT_FLOAT_EQ(b.x - a.x, 0.5f) << "an orthographic camera showing 10 world units across 1000 pixels";
    EXPECT_FLOAT_EQ(b.y, a.y);
    expectNear(cam.screenToWorldPoint({500, 1000, 10}), {3, 1, 0}, 1e-5f, "screen centre at distance 10");
    // Half the view is 5 wide and 10 high, so the corner lies that far left of and below the
    // camera at (3, 1); distance 4 from z = -10 gives -6.
    expectNear(cam.screenToWorldPoint({0, 0, 4}), {3 - 5, 1 - 10, -6}, 1e-5f, "bottom-left corner");
}

TEST_F(CameraTest, ConversionsRoundTripAndAgreeWithTheMatrices) {
    load(R"({"objects": [
        {"name": "Persp", "position": [1, 5, -8], "rotation": [20, 30, 5],
         "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.5, "farClip": 200}]},
        {"name": "Ortho", "position": [-2, 3, 4], "rotation": [0, -90, 0],
         "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 3, "nearClip": 0.1, "farClip": 50}]}
    ]})");
    app->input().setScreenSize({1080, 1920});
    for (const char* name : {"Persp", "Ortho"}) {
        Camera& cam = camera(name);
        // The view matrix stands on the right because it is applied first: world to camera space,
        // then to clip space.
        engine::Matrix4 clip = cam.projectionMatrix() * cam.viewMatrix();
        // The centre, a corner, an inner point and one outside the screen. The depths from 1 to 35
        // lie between the clip planes of both cameras, which the checks on ndc.z rely on.
        for (Vector3 screen : {Vector3{540, 960, 10}, Vector3{0, 0, 1}, Vector3{1000, 200, 35}, Vector3{-50, 2500, 3}}) {
            std::string what = std::string(name) + " at " + engine::toString(screen);
            Vector3 world = cam.screenToWorldPoint(screen);
            expectNear(cam.worldToScreenPoint(world), screen, 1e-2f, what);
            Vector3 viewport = cam.worldToViewportPoint(world);
            expectNear(cam.viewportToWorldPoint(viewport), world, 1e-3f, what);
            expectNear(viewport, cam.screenToViewportPoint(screen), 1e-5f, what);
            Vector3 ndc = clip.multiplyPoint(world);
            // The viewport runs from 0 to 1 and normalized device coordinates from -1 to 1, so a
            // viewport x of 0.25 corresponds to -0.5.
            EXPECT_NEAR(ndc.x, 2 * viewport.x - 1, 1e-4f) << what;
            EXPECT_NEAR(ndc.y, 2 * viewport.y - 1, 1e-4f) << what;
            EXPECT_GT(ndc.z, -1) << what << ": in front of the near plane";
            EXPECT_LT(ndc.z, 1) << what;
        }
    }
    // The perspective camera looks along its forward axis: a point ahead is at the screen centre.
    Camera& persp = camera("Persp");
    // Seven units along the forward axis must come back as depth 7, at half of 1080 by 1920.
    Vector3 ahead = persp.transform().position() + persp.transform().forward() * 7;
    expectNear(persp.worldToScreenPoint(ahead), {540, 960, 7}, 1e-2f, "point straight ahead");
    EXPECT_LT(persp.worldToScreenPoint(persp.transform().position() - persp.transform().forward()).z, 0)
        << "a point behind the camera has a negative depth";
}

TEST_F(CameraTest, ANarrowScreenKeepsTheWidthShownAtTheMinimumAspect) {
    load(R"({"objects": [
        {"name": "Persp", "components": [{"type": "Camera", "fieldOfView": 60, "minAspect": 0.5625}]},
        {"name": "Ortho", "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 8, "minAspect": 0.5625}]}
    ]})");
    struct Case {
        engine::Vector2 screen;
        bool widened;  // narrower than 9:16
    };
    // 9:16 is 0.5625. The aspects are 0.5625, about 0.46, 0.45 and 0.75, so only the middle two
    // fall below the minimum; the first sits exactly on it and must not be widened.
    const Case cases[] = {{{1080, 1920}, false}, {{390, 844}, true}, {{1080, 2400}, true}, {{768, 1024}, false}};
    for (const char* name : {"Persp", "Ortho"}) {
        Camera& cam = camera(name);
        const float at = 10;  // distance of the checked plane in front of the camera
        // The half width and half height shown at 9:16 without widening.
        const float h916 = cam.orthographic ? 8 : at * std::tan(30.0f * 3.14159265f / 180);
        // About 5.77 high and 3.25 wide for the perspective camera at distance 10, and 8 and 4.5
        // for the orthographic one.
        const float w916 = h916 * 0.5625f;
        for (const Case& c : cases) {
            app->input().setScreenSize(c.screen);
            std::string what = std::string(name) + " on " + engine::toString(c.screen);
            // The middle of the right edge and the middle of the top edge. The cameras are given
            // no position or rotation, so right.x and top.y are the half width and half height
            // themselves.
            Vector3 right = cam.viewportToWorldPoint({1, 0.5f, at}), top = cam.viewportToWorldPoint({0.5f, 1, at});
            if (c.widened) {
                EXPECT_NEAR(right.x, w916, 1e-3f) << what << ": the sides stay where 9:16 has them";
                // On 390x844 the perspective half height becomes 3.25 / 0.462, about 7.03 instead
                // of 5.77. The margin keeps rounding from passing as growth.
                EXPECT_GT(top.y, h916 + 0.01f) << what << ": the view grows in height instead";
            } else {
                EXPECT_NEAR(top.y, h916, 1e-3f) << what << ": a wider screen is unchanged";
            }
            // The matrices agree with the conversions.
            Vector3 ndc = (cam.projectionMatrix() * cam.viewMatrix()).multiplyPoint(right);
            // The right edge must also be the edge of the drawn picture; widening only the
            // conversions would put touches and drawing out of step.
            EXPECT_NEAR(ndc.x, 1, 1e-4f) << what;
        }
    }
}

TEST_F(CameraTest, DegenerateSettingsKeepConversionsAndMatricesFinite) {
    load(R"({"objects": [{"name": "C", "components": [{"type": "Camera"}]}]})");
    Camera& cam = camera("C");
    struct Case {
        const char* what;
        bool orthographic;
        float fov, size, nearClip, farClip;
    };
    const Case cases[] = {
        {"field of view 0", false, 0, 5, 0.3f, 1000},
        {"negative field of view", false, -30, 5, 0.3f, 1000},
        {"field of view 180", false, 180, 5, 0.3f, 1000},
        {"field of view 400", false, 400, 5, 0.3f, 1000},
        {"near plane at the camera", false, 60, 5, 0, 1000},
        {"near and far equal", false, 60, 5, 5, 5},
        {"far before near", false, 60, 5, 10, 1},
        {"orthographic size 0", true, 60, 0, 0.3f, 1000},
        {"orthographic, near and far equal", true, 60, 5, 2, 2},
    };
    auto finite = [](Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    // A screen without pixels, where height over width has no value, is combined with each bad
    // setting.
    for (engine::Vector2 screenSize : {engine::Vector2{1080, 1920}, engine::Vector2{0, 0}}) {
        app->input().setScreenSize(screenSize);
        for (const Case& c : cases) {
            std::string what = std::string(c.what) + (screenSize.x == 0 ? " on a 0x0 screen" : "");
            // One camera serves all cases, so each case sets all five fields and nothing carries
            // over from the one before.
            cam.orthographic = c.orthographic;
            cam.fieldOfView = c.fov;
            cam.orthographicSize = c.size;
            cam.nearClip = c.nearClip;
            cam.farClip = c.farClip;
            engine::Matrix4 clip = cam.projectionMatrix() * cam.viewMatrix();
            // Stops at the first value that is not finite, since the comparisons below would mean
            // nothing with it.
            for (float v : clip.m) ASSERT_TRUE(std::isfinite(v)) << what;
            // Taken from the camera, not from screenSize, so the points below also fit the size it
            // works with on a 0x0 screen. For 1080x1920 the first point is (270, 1440).
            engine::Vector2 px = cam.pixelSize();
            // Two screen points a few pixels apart stay apart in the world and come back where they were.
            Vector3 a{px.x * 0.25f, px.y * 0.75f, 10}, b{px.x * 0.25f + 3, px.y * 0.75f, 10};
            Vector3 wa = cam.screenToWorldPoint(a), wb = cam.screenToWorldPoint(b);
            ASSERT_TRUE(finite(wa) && finite(wb)) << what;
            EXPECT_NE(wa, wb) << what << ": the view collapsed to a line";
            expectNear(cam.worldToScreenPoint(wa), a, 1e-2f, what);
            expectNear(cam.worldToScreenPoint(wb), b, 1e-2f, what);
            Vector3 ndc = clip.multiplyPoint(wa);
            Vector3 viewport = cam.worldToViewportPoint(wa);
            EXPECT_NEAR(ndc.x, 2 * viewport.x - 1, 1e-3f) << what;
            EXPECT_NEAR(ndc.y, 2 * viewport.y - 1, 1e-3f) << what;
            // A fixed world point, not derived from the camera's own output, has to convert to
            // finite numbers too.
            EXPECT_TRUE(finite(cam.worldToScreenPoint({1, 1, 10}))) << what;
        }
    }
}

TEST_F(CameraTest, TargetTextureSetsTheScreenSize) {
    load(R"({"objects": [{"name": "C", "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 2}]}]})");
    Camera& cam = camera("C");
    app->input().setScreenSize({1000, 500});
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    auto rt = engine::RenderTexture::getTemporary(300, 400, 16);
    // From here on the texture's size replaces the screen's in the conversions, and the aspect
    // becomes 300 / 400 = 0.75.
    cam.targetTexture = rt;
    EXPECT_EQ(cam.pixelSize(), (engine::Vector2{300, 400}));
    expectNear(cam.screenToViewportPoint({150, 400, 0}), {0.5f, 1, 0}, 1e-6f, "top centre of the texture");
    expectNear(cam.viewportToWorldPoint({1, 1, 5}), {2 * 0.75f, 2, 5}, 1e-5f, "top right, aspect 3:4");
    // Detached before the release, because a released texture can be handed out again to someone
    // else.
    cam.targetTexture = nullptr;
    engine::RenderTexture::releaseTemporary(rt);
    EXPECT_EQ(cam.pixelSize(), (engine::Vector2{1000, 500}));
}

TEST_F(CameraTest, MainIsTheFirstEnabledActiveMainCamera) {
    load(R"({"objects": [
        {"name": "Off", "components": [{"type": "Camera", "main": true, "enabled": false}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Camera", "main": true}]},
        {"name": "Other", "components": [{"type": "Camera"}]},
        {"name": "A", "components": [{"type": "Camera", "main": true}]},
        {"name": "B", "components": [{"type": "Camera", "main": true, "depth": -1}]}
    ]})");
    // "Off" is disabled, "Hidden" is inactive and "Other" is not marked as main. "A" beats "B" by
    // being created earlier: B's lower depth affects the drawing order, not this choice.
    EXPECT_EQ(Camera::main(), &camera("A"));
    // Drawing order: by depth, then creation order; disabled cameras and inactive objects draw nothing.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&camera("B"), &camera("Other"), &camera("A")}));

    camera("Off").setEnabled(true);
    EXPECT_EQ(Camera::main(), &camera("Off")) << "created first";
    object("Off").setActive(false);
    EXPECT_EQ(Camera::main(), &camera("A"));
    object("Hidden").setActive(true);
    EXPECT_EQ(Camera::main(), &camera("Hidden"));

    engine::destroy(object("Hidden"));
    engine::destroy(object("A"));
    // A frame runs after the two destroy calls before the main camera is asked for again. "Off" is
    // still inactive, which leaves "B".
    frames(1);
    EXPECT_EQ(Camera::main(), &camera("B"));
    camera("B").isMain = false;
    // "Other" is still enabled and active, but an unmarked camera does not step in as main.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SceneFieldsAreStrict) {
    testsupport::writeFile(assetsDir / "scenes/bad.json",
                           R"({"objects": [{"name": "C", "components": [{"type": "Camera", "clearFlags": "Skybox"}]}]})");
    start();
    auto err = app->loadSceneFileNow(assetsDir / "scenes/bad.json");
    ASSERT_TRUE(err);
    // The error must point at the offending value by its JSON path: first object, first component,
    // field clearFlags.
    EXPECT_NE(err->find("/objects/0/components/0/clearFlags"), std::string::npos) << *err;
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
