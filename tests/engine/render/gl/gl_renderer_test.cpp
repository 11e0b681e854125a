// The GL renderer on real frames: offscreen, small targets, pixels read back and judged by colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl/programs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_events.h"
#include "engine/render/render_texture.h"
#include "engine/render/mesh_data.h"
#include "gl_fixture.h"
#include "tools/glb/glb_writer.h"

namespace {

using engine::Color;
using testsupport::GlFixture;

// Builds small scenes as JSON, draws them to a 90 by 160 offscreen target and judges the pixels
// read back, along with the frame's counts of draw calls, instances and GL errors. A test puts its
// asset files in place, wraps its objects with scene(), hands them to load(), steps with frames()
// and then looks at picture() and stats(). Tests that compare several scenes call TearDown and
// SetUp themselves, so each scene gets a fresh application and GL context. Colours are judged by
// which channel stands out, with the constants below as channel indices, rather than by exact
// values.
constexpr int kR = 0, kG = 1, kB = 2;

// Adds to the GL fixture two materials, a scene with a ready camera, and a pixel count by colour.
class GlRendererTest : public GlFixture {
protected:
    // The base set-up goes first because it provides the assets folder written to here. The glow
    // material has a black main colour, so a green pixel of an object wearing it can come from its
    // emission alone.
    void SetUp() override {
        GlFixture::SetUp();
        testsupport::writeFile(assetsDir / "materials/red.json", R"({"type": "Material", "color": "#ff0000", "shader": "Unlit"})");
        testsupport::writeFile(assetsDir / "materials/glow.json",
                               R"({"type": "Material", "color": "#000000", "colors": {"_EmissionColor": [0, 1, 0]}})");
    }
    // A camera 5 units behind the origin looking along +z at a blue background, and `objects`.
    static std::string scene(const std::string& objects, const std::string& camera = R"("fieldOfView": 60)") {
        // The camera text is pasted behind a comma inside the Camera component, so it must hold at
        // least one key and value and no trailing comma. The objects text is a comma-separated run
        // of JSON objects; when it is empty the comma before it is left out as well, which keeps
        // the list valid.
        return R"({"objects": [
            {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "main": true, "backgroundColor": "#0000ff", )" +
               camera + R"(}]})" + (objects.empty() ? "" : ", " + objects) + "]}";
    }
    // The game's model files in the test's assets.
    void copyShippedModels() {
        // Without an overwrite option this copy throws on a file that is already there, so it is
        // called once after each SetUp.
        std::filesystem::copy(std::filesystem::path(INDIGO_SOURCE_ASSETS) / "models", assetsDir / "models",
                              std::filesystem::copy_options::recursive);
    }
    // A pixel counts when its channel is more than 0.25 above both others. Pure red (1, 0, 0)
    // counts for kR, while yellow (1, 1, 0), white and grey count for no channel.
    int dominantCount(const engine::Image8& img, int channel) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += dominant(pixel(img, x, y), channel) ? 1 : 0;
        return n;
    }
};

TEST_F(GlRendererTest, EveryMeshAndModelShowsInItsMaterialColourOnTheBackground) {
    struct Case {
        const char* mesh;
        float y;  // models standing on their feet are lowered so they face the camera
    };
    const Case cases[] = {{"cube", 0},
                          {"sphere", 0},
                          {"cylinder", 0},
                          {"capsule", 0},
                          {"cone", 0},
                          {"models/jeans.glb", 0},
                          {"models/human.glb", -1},
                          {"models/machine.glb", -0.4f},
                          {"models/money-bundle.glb", 0},
                          {"models/hand.glb", 0},
                          {"models/barrier.glb", 0},
                          {"models/spray-gate.glb", -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        // GoogleTest has already run SetUp once before the body, so each round first takes down
        // what stands and then builds anew. The last round is left to the framework's own
        // TearDown.
        TearDown();
        SetUp();
        copyShippedModels();
        // std::to_string writes a float with six decimals, so -0.4f becomes -0.400000, which is a
        // valid JSON number.
        load(scene(R"({"name": "Thing", "position": [0, )" + std::to_string(c.y) + R"(, 0], "scale": [2, 2, 2],
                      "components": [{"type": "MeshRenderer", "mesh": ")" + c.mesh + R"(", "sharedMaterial": "red"}]})"));
        frames(1);
        engine::Image8 img = picture();
        // 150 of the 14400 pixels is about one percent: a low bar, since one limit has to serve
        // shapes of very different outline.
        EXPECT_GT(dominantCount(img, kR), 150) << "the thing is drawn in its material's colour";
        EXPECT_TRUE(dominant(pixel(img, 1, 1), kB)) << "the background around it";
        EXPECT_TRUE(dominant(pixel(img, kWidth - 2, kHeight - 2), kB));
        EXPECT_EQ(stats().glErrors, 0);
    }
}

TEST_F(GlRendererTest, PerspectiveAndOrthographicCamerasBothFrameTheCube) {
    // Each string replaces the camera's projection settings inside the same scene. The object
    // names no mesh and so gets the default one, the cube.
    for (const char* camera : {R"("fieldOfView": 60)", R"("orthographic": true, "orthographicSize": 2)"}) {
        SCOPED_TRACE(camera);
        TearDown();
        SetUp();
        load(scene(R"({"name": "Cube", "components": [{"type": "MeshRenderer", "sharedMaterial": "red"}]})", camera));
        frames(1);
        engine::Image8 img = picture();
        EXPECT_TRUE(dominant(pixel(img, kWidth / 2, kHeight / 2), kR));
        EXPECT_TRUE(dominant(pixel(img, 2, kHeight / 2), kB)) << "a unit cube does not fill the view";
    }
}

TEST_F(GlRendererTest, DrawCallsStayTheSameWhateverTheNumberOfThings) {
    // Builds n things with their labels, draws one frame and returns its draw calls and instances.
    // The numbers are copied into the pair, because the renderer that stats() refers to goes at
    // the next TearDown.
    auto callsFor = [&](int n) {
        std::string objs;
        for (int i = 0; i < n; ++i) {
            if (i) objs += ",";
            // Things stand in layers of ten by ten, 0.3 apart and one unit deeper per hundred.
            // Number 123 is column 3, row 2, layer 1, which puts it at (-0.6, -0.9, 1).
            objs += R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" + std::to_string((i % 10) * 0.3f - 1.5f) + ", " +
                    std::to_string((i / 10 % 10) * 0.3f - 1.5f) + ", " + std::to_string(i / 100) +
                    R"(], "scale": [0.2, 0.2, 0.2], "components": [{"type": "MeshRenderer", "mesh": "models/jeans.glb", "sharedMaterial": "red"}]})";
            // Every tenth thing has a world label with a background, as the money and collection labels do.
            if (i % 10 == 0)
                objs += R"(, {"name": "L)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i / 100) +
                        R"(], "scale": [0.01, 0.01, 0.01], "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [100, 40]}],
                        "children": [{"name": "T", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                     {"type": "Image", "color": "#202020"}]},
                                     {"name": "U", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                     {"type": "Text", "text": "$10", "fontSize": 30}]}]})";
        }
        TearDown();
        SetUp();
        copyShippedModels();
        load(scene(objs));
        frames(1);
        return std::pair{stats().drawCalls, stats().instances};
    };
    // Three things already include number 0 and therefore one label, so both scenes hold the same
    // kinds of geometry and their draw calls can be compared directly.
    auto [fewCalls, fewInstances] = callsFor(3);
    auto [manyCalls, manyInstances] = callsFor(300);
    // Things grow a hundredfold from 3 to 300, but labels only thirtyfold, from 1 to 30, so the
    // limit of 50 leaves room for the labels' share.
    EXPECT_GT(manyInstances, fewInstances * 50);
    EXPECT_EQ(manyCalls, fewCalls) << "instanced: one draw per kind of geometry";
}

TEST_F(GlRendererTest, OwnMaterialTintsOneRendererSharedMaterialTintsAll) {
    load(scene(R"({"name": "L", "position": [-0.8, 0, 0], "components": [{"type": "MeshRenderer", "sharedMaterial": "red"}]},
                  {"name": "R", "position": [0.8, 0, 0], "components": [{"type": "MeshRenderer", "sharedMaterial": "red"}]})"));
    auto* right = world().findByPath("R")->getComponent<engine::MeshRenderer>();
    auto* left = world().findByPath("L")->getComponent<engine::MeshRenderer>();
    // material() gives this renderer a copy of its own before the colour is written. Writing
    // through sharedMaterial here would turn the left cube green too.
    right->material()->color = {0, 1, 0, 1};
    frames(1);
    engine::Image8 img = picture();
    // At distance 5 a 60 degree view is 2 * 5 * tan(30), about 5.77 units high, so a unit covers
    // 160 / 5.77, about 27.7 pixels. The cubes' centres at 0.8 units to either side thus lie 22
    // pixels from the middle.
    const int lx = kWidth / 2 - 22, rx = kWidth / 2 + 22, cy = kHeight / 2;
    EXPECT_TRUE(dominant(pixel(img, lx, cy), kR));
    EXPECT_TRUE(dominant(pixel(img, rx, cy), kG));
    left->sharedMaterial->color = {1, 1, 0, 1};  // the asset itself: every renderer drawing it
    frames(1);
    img = picture();
    Color l = pixel(img, lx, cy);
    EXPECT_GT(l.r, 0.8f);
    EXPECT_GT(l.g, 0.8f);
    EXPECT_TRUE(dominant(pixel(img, rx, cy), kG)) << "its own copy is not the shared asset";
}

TEST_F(GlRendererTest, EmissionColourLightsADarkMaterial) {
    load(scene(R"({"name": "Cube", "components": [{"type": "MeshRenderer", "sharedMaterial": "glow"}]})"));
    frames(1);
    EXPECT_TRUE(dominant(pixel(picture(), kWidth / 2, kHeight / 2), kG));
}

TEST_F(GlRendererTest, TargetTextureGetsThePixelsAndEndOfRenderIsHeard) {
    load(scene(R"({"name": "Cube", "components": [{"type": "MeshRenderer", "sharedMaterial": "red"}]})"));
    engine::Camera* cam = engine::Camera::main();
    // A size unlike the screen's 90 by 160, so a picture drawn with the screen's measures would
    // not pass for the texture's.
    auto target = engine::RenderTexture::getTemporary(30, 40, 16);
    cam->targetTexture = target;
    int heard = 0;
    engine::Camera* heardCamera = nullptr;
    // The callback refers to locals of this test, so it has to be unsubscribed before they go out
    // of scope.
    uint64_t token = engine::RenderPipeline::subscribeEndCameraRendering([&](engine::Camera& c) {
        ++heard;
        heardCamera = &c;
    });
    frames(1);
    engine::RenderPipeline::unsubscribeEndCameraRendering(token);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(heardCamera, cam);
    // The buffer is wrapped as an image of the texture's own size, since pixel() finds its bytes
    // from the width: (15, 20) starts at (20 * 30 + 15) * 4 = 2460.
    engine::Image8 img{30, 40, target->pixelBuffer()};
    EXPECT_TRUE(dominant(pixel(img, 15, 20), kR)) << "the cube in the texture's middle";
    EXPECT_TRUE(dominant(pixel(img, 0, 0), kB));
    frames(1);
    EXPECT_EQ(heard, 1) << "unsubscribed";
    EXPECT_EQ(stats().targets, 1);
    // The camera lets go of the texture before it is released, so the next frame does not draw
    // into it again. The test's own pointer keeps the object alive, which shows that releasing it,
    // not destroying it, frees the buffers.
    cam->targetTexture = nullptr;
    engine::RenderTexture::releaseTemporary(target);
    frames(1);
    EXPECT_EQ(stats().targets, 0) << "a released texture's GPU buffers go at the next frame";
    EXPECT_EQ(target->pixelBytesHeld(), 0u);
}

TEST_F(GlRendererTest, GlErrorsAreCountedAndSaidAtMostOnceInAWhile) {
    load(scene(""));
    frames(1);
    EXPECT_EQ(render->renderer().glErrors().total, 0);
    // Starting up may have logged warnings already, so the later check counts from here.
    const uint64_t warnings = engine::Log::total(engine::LogLevel::Warning);
    for (int i = 0; i < 3; ++i) {
        // The error is raised between two frames and stays in GL's error flag until the next frame
        // reads it. The frame's own count is therefore 1 each time, while the renderer's total
        // climbs to 3.
        glEnable(0x1234);  // not a capability: GL_INVALID_ENUM, as a faulty call of the frame would leave
        frames(1);
        EXPECT_EQ(stats().glErrors, 1);
    }
    EXPECT_EQ(render->renderer().glErrors().total, 3);
    EXPECT_EQ(render->renderer().glErrors().last, static_cast<unsigned>(GL_INVALID_ENUM));
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), warnings + 1) << "said once, not every frame";
    // The clean frame above was frame 1, so the first error is met in frame 2 with one error so
    // far. The second and third fall within the 600 frames and add no message.
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning, "GL error GL_INVALID_ENUM in frame 2 (1 so far; said at most every 600 frames)"), 1);
}

TEST_F(GlRendererTest, AShaderThatDoesNotBuildIsAStartUpErrorWithTheDriversMessage) {
    load(scene(""));
    // The vertex stage is valid and only the fragment stage uses an undeclared name, so the
    // message has to blame the right stage.
    const char* vs = "#version 300 es\nlayout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
    const char* fs = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(undeclared, 1.0); }\n";
    try {
        engine::gl::linkProgram("test", vs, fs);
        ADD_FAILURE() << "a broken shader built";
    } catch (const engine::gl::GlStartupError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("the test shader's fragment stage did not compile"), std::string::npos) << m;
        EXPECT_NE(m.find("undeclared"), std::string::npos) << "the driver's log names the fault: " << m;
    }
    // The same vertex shader links with a sound fragment shader, which pins the failure above on
    // the fragment stage. It also shows that a failed build does not hinder the next one.
    EXPECT_TRUE(engine::gl::linkProgram("test", vs, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"));
}

// GL objects have one owner each: moving hands the object on, and it goes with its last owner.
TEST_F(GlRendererTest, AGlObjectGoesWithItsLastOwnerAndOnlyThen) {
    load(scene(""));
    engine::gl::Program a = engine::gl::Program::make();
    // The bare number is kept because the owner it came from is emptied by the move, and GL is
    // asked about this number from here on.
    const GLuint id = a.id();
    ASSERT_TRUE(glIsProgram(id));
    engine::gl::Program b = std::move(a);
    EXPECT_FALSE(a) << "moved from";
    a.reset();
    EXPECT_TRUE(glIsProgram(id)) << "a moved-from owner deletes nothing";
    engine::gl::Program c = engine::gl::Program::make();
    // c already owns a program here, so move assignment is tried on an owner that has something to
    // give up, not just on an empty one.
    c = std::move(b);
    EXPECT_EQ(c.id(), id);
    EXPECT_TRUE(glIsProgram(id));
    c = {};
    EXPECT_FALSE(glIsProgram(id)) << "gone with its last owner";
    // Deleting a program name that no longer exists raises GL_INVALID_VALUE, so a second delete
    // would show here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "nothing deleted twice";
}

TEST_F(GlRendererTest, ScreenCanvasImagesAndLabelsAndWorldLabelsAreDrawn) {
    // The reference resolution equals the screen, so a canvas unit is a pixel: the band takes rows
    // 0 to 39 and the label rows 120 to 159. The world canvas is 200 by 100 at scale 0.01, or 2 by
    // 1 units, which is about 28 rows around the middle.
    load(scene(R"(
        {"name": "Hud", "components": [{"type": "Canvas", "referenceResolution": [90, 160]}], "children": [
            {"name": "Band", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0.25], "sizeDelta": [0, 0]},
                                            {"type": "Image", "color": "#00ff00"}]},
            {"name": "Label", "components": [{"type": "UiRect", "anchorMin": [0, 0.75], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                             {"type": "Text", "text": "88", "fontSize": 30, "color": "#ffffff"}]}]},
        {"name": "Money", "position": [0, 0, 0], "scale": [0.01, 0.01, 0.01],
         "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [200, 100]}], "children": [
            {"name": "Text", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                            {"type": "Text", "text": "$8", "fontSize": 90, "color": "#ffff00"}]}]})"));
    frames(1);
    engine::Image8 img = picture();
    // Counts the pixels that satisfy pred in rows y0 up to but not including y1, over the full
    // width.
    auto countIn = [&](int y0, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kWidth; ++x) n += pred(pixel(img, x, y)) ? 1 : 0;
        return n;
    };
    auto green = [](Color c) { return dominant(c, kG) && c.r < 0.3f; };
    // The limits are strict so that blended edges stay out: white mixed half and half with the
    // blue background is (0.5, 0.5, 1) and does not count.
    auto white = [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };
    auto yellow = [](Color c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.3f; };
    // A plain rectangle smaller than the canvas gets rounded corners: its middle rows are full.
    EXPECT_EQ(countIn(12, kHeight / 4 - 12, green), kWidth * (kHeight / 4 - 24)) << "the band fills its rectangle";
    EXPECT_FALSE(green(pixel(img, 0, 0))) << "a rounded corner";
    EXPECT_EQ(countIn(kHeight / 4 + 1, kHeight, green), 0);
    EXPECT_GT(countIn(kHeight * 3 / 4, kHeight, white), 30) << "the label's glyphs";
    EXPECT_EQ(countIn(0, kHeight * 3 / 4, white), 0) << "only inside the label";
    EXPECT_GT(countIn(kHeight / 2 - 15, kHeight / 2 + 15, yellow), 20) << "the world label where it stands";
}

// Every pass sets the GL state it draws with: whatever an earlier pass, or the inspector drawn after
// a frame, left behind, the next frame is the same picture.
TEST_F(GlRendererTest, AFrameIsTheSameWhateverStateGlWasLeftIn) {
    // Half-transparent, so the pane needs blending. With the shadowed cube, the see-through band
    // and the world label, the scene covers several kinds of drawing, each with its own needs of
    // the GL state.
    testsupport::writeFile(assetsDir / "materials/glass.json", R"({"type": "Material", "color": [1, 1, 0, 0.5], "shader": "Unlit"})");
    load(scene(R"({"name": "Cube", "components": [{"type": "MeshRenderer", "shadow": 1}]},
        {"name": "Pane", "position": [0.5, 0, -1], "components": [{"type": "MeshRenderer", "mesh": "quad", "sharedMaterial": "glass"}]},
        {"name": "Hud", "components": [{"type": "Canvas", "referenceResolution": [90, 160]}], "children": [
            {"name": "Band", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0.2], "sizeDelta": [0, 0]},
                                            {"type": "Image", "color": [0, 1, 0, 0.5]}]}]},
        {"name": "Money", "position": [0, 1, 0], "scale": [0.01, 0.01, 0.01],
         "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [200, 100]}], "children": [
            {"name": "Text", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                            {"type": "Text", "text": "$8", "fontSize": 90, "color": "#ffff00"}]}]})"));
    frames(1);
    const engine::Image8 clean = picture();
    // Several of these settings reach the clearing of the frame too: glClear obeys the scissor
    // box, the depth mask and the colour mask. A frame that set its state only after clearing
    // would keep remains of the last picture.
    glViewport(0, 0, 3, 3);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 2, 2);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CCW);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    // Texture binds go to the active unit, so a pass that binds without choosing its unit first
    // would put its texture on unit 3.
    glActiveTexture(GL_TEXTURE3);
    glUseProgram(0);
    frames(1);
    const engine::Image8 after = picture();
    // Guards the comparison below, which two equally empty pictures would pass as well.
    EXPECT_GT(countNear(clean, {0, 0, 1, 1}), 100) << "the background shows";
    // No tolerance: all 90 * 160 * 4 = 57600 bytes must agree. This works because nothing in the
    // scene moves between the two frames.
    EXPECT_TRUE(after.rgba == clean.rgba) << "the same picture";
    EXPECT_EQ(stats().glErrors, 0);
}

TEST_F(GlRendererTest, ParticlesShowWhileTheEmitterIsEnabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        TearDown();
        SetUp();
        load(scene(R"({"name": "Spray", "position": [0, -1, 0], "components": [{"type": "ParticleRenderer", "color": "#ff0000",
                       "rate": 200, "lifetime": 1, "size": 0.3, "speed": 1, "enabled": )" + std::string(enabled ? "true" : "false") + "}]}"));
        // Ten steps of 1/30 make a third of the lifetime of 1, so the first particles are still
        // alive when the picture is taken.
        frames(10, 1.0f / 30);
        // One expectation serves both rounds: more than 20 red pixels when enabled, and 20 or
        // fewer when disabled.
        EXPECT_EQ(dominantCount(picture(), kR) > 20, enabled);
        EXPECT_EQ(stats().glErrors, 0);
    }
}

// An opaque model is one draw call whatever its limbs, the vertex shader posing each vertex by its
// node; a fading one is drawn node by node. Both give the same outline, and the legs swing.
TEST_F(GlRendererTest, AModelsLimbsAreOneDrawCallAndPoseAsNodeByNode) {
    // Draws the jeans for n frames in the given material and returns which pixels are not
    // background, with the draw calls of the last frame. With n at 0 the scene is empty and the
    // material is ignored, but one frame is still drawn.
    auto outline = [&](const std::string& material, int n) {
        TearDown();
        SetUp();
        copyShippedModels();
        // An alpha just below 1 is enough to send the model down the fading path, yet it changes
        // the colour too little to move a pixel across the 0.25 margin.
        testsupport::writeFile(assetsDir / "materials/fading.json", R"({"type": "Material", "color": [1, 0, 0, 0.998]})");
        load(scene(n == 0 ? "" : R"({"name": "Jeans", "rotation": [0, 90, 0], "scale": [1.6, 1.6, 1.6], "components": [
            {"type": "MeshRenderer", "mesh": "models/jeans.glb", "sharedMaterial": ")" + material + R"("},
            {"type": "Animator", "states": ["run"]}]})"));
        frames(std::max(n, 1));
        engine::Image8 img = picture();
        std::vector<bool> mask;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) mask.push_back(!dominant(pixel(img, x, y), kB));
        return std::pair{mask, stats().drawCalls};
    };
    // What the frame draws without any model, subtracted below so that only the model's own calls
    // are counted.
    const int empty = outline("red", 0).second;
    auto [opaque, calls] = outline("red", 12);
    EXPECT_EQ(calls - empty, 1) << "the three moving parts of the jeans in one call";
    // The same 12 frames as the opaque round, so both stop the run at the same pose and the
    // outlines can be compared pixel by pixel.
    auto [fading, fadingCalls] = outline("fading", 12);
    EXPECT_EQ(fadingCalls - empty, 3) << "node by node";
    EXPECT_GT(std::count(opaque.begin(), opaque.end(), true), 300);
    EXPECT_TRUE(opaque == fading) << "every limb where the node-by-node drawing puts it";
    EXPECT_FALSE(outline("red", 24).first == opaque) << "the legs swing";
}

// A glTF cube written here, with an embedded texture: red on its left half, green on its right.
TEST_F(GlRendererTest, AModelFileDrawsItsEmbeddedTexture) {
    indigo::glb::File f;
    // Two pixels in a single row, four bytes each: opaque red, then opaque green.
    f.pngImages.push_back(engine::encodePng(2, 1, {255, 0, 0, 255, 0, 255, 0, 255}));
    indigo::glb::Material m;
    m.name = "two-colours";
    m.image = 0;
    f.materials.push_back(m);
    // The parts refer to each other by index. Each list has one entry, so the zeros lead from the
    // root node to the mesh, its material and that material's image.
    f.meshes.push_back({"cube", {{engine::makePrimitive("cube"), 0}}});
    f.nodes.push_back({"Cube", {}, 0, {}});
    f.roots = {0};
    std::vector<uint8_t> bytes = indigo::glb::write(f);
    std::filesystem::create_directories(assetsDir / "models");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load() reads it. Binary mode keeps the bytes as they are.
    std::ofstream(assetsDir / "models/two.glb", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                         static_cast<std::streamsize>(bytes.size()));
    // White leaves the texture's colours unchanged when the two are multiplied.
    testsupport::writeFile(assetsDir / "materials/white.json", R"({"type": "Material", "color": "#ffffff", "shader": "Unlit"})");
    // The cube's -z face towards the camera, scaled to fill the middle of the picture.
    load(scene(R"({"name": "Cube", "scale": [2.4, 2.4, 2.4], "components": [{"type": "MeshRenderer", "mesh": "models/two.glb", "sharedMaterial": "white"}]})"));
    frames(1);
    engine::Image8 img = picture();
    // The near face lies 3.8 units from the camera, where a unit is about 36 pixels, so it is some
    // 87 pixels square and each half covers around 3800. The limit of 400 is far below that.
    EXPECT_GT(dominantCount(img, kR), 400) << "the texture's red half";
    EXPECT_GT(dominantCount(img, kG), 400) << "the texture's green half";
    EXPECT_EQ(stats().glErrors, 0);
    // The same cube as a primitive with the material's texture: the file's image is found by name.
    TearDown();
    SetUp();
    std::filesystem::create_directories(assetsDir / "textures");
    // A returned value is an error, so false means the file was written.
    ASSERT_FALSE(engine::writePng(assetsDir / "textures/two.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}));
    testsupport::writeFile(assetsDir / "materials/painted.json",
                           R"({"type": "Material", "color": "#ffffff", "shader": "Unlit", "texture": "two.png"})");
    load(scene(R"({"name": "Cube", "scale": [2.4, 2.4, 2.4], "components": [{"type": "MeshRenderer", "sharedMaterial": "painted"}]})"));
    frames(1);
    img = picture();
    EXPECT_GT(dominantCount(img, kR), 400);
    EXPECT_GT(dominantCount(img, kG), 400);
}

}  // namespace
