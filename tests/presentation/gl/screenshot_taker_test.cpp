// The screenshot tool on real frames: PNG files decoded back, sizes, running numbers, folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../engine/render/gl/gl_fixture.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/image_file.h"
#include "engine/render/render_texture.h"
#include "presentation/presentation_types.h"
#include "presentation/screenshot_taker.h"

namespace {

namespace fs = std::filesystem;

// Each test calls loadWith to write the settings and a small scene, sends key presses through
// press, runs frames so the captures can finish, then checks the files on disk, the log and the
// stored number. The scene is a red cube on a blue background, so a decoded picture can be told
// from a blank one by its colours.
class ScreenshotTakerTest : public testsupport::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        registerPresentationTypes();
        testsupport::writeFile(assetsDir / "materials/red.json", R"({"type": "Material", "color": "#ff0000", "shader": "Unlit"})");
    }
    void loadWith(const std::string& resolutions, int storedCount) {
        // A negative count writes no settings file, so the tool starts with nothing stored. The
        // file has to be there before load, which brings the tool up.
        if (storedCount >= 0) testsupport::writeFile(dataDir / "settings.json", R"({"ssCount": )" + std::to_string(storedCount) + "}");
        load(R"({"objects": [
            {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "main": true, "backgroundColor": "#0000ff"}]},
            {"name": "Cube", "components": [{"type": "MeshRenderer", "sharedMaterial": "red"}]},
            {"name": "Tool", "components": [{"type": "ScreenshotTaker", "Resolutions": )" + resolutions + "}]}]}");
        tool = &component<ScreenshotTaker>("Tool");
        frames(1);
    }
    void press() { frameWith({{engine::InputEvent::Kind::Key, {}, "Escape"}}); }
    // The written picture, checked to be the size asked and not a single colour.
    void expectPicture(const fs::path& file, int w, int h) {
        // A missing or unreadable file ends only this helper; the calling test carries on with its
        // next check.
        auto img = engine::readImage(file);
        ASSERT_TRUE(img) << file;
        EXPECT_EQ(img->width, w);
        EXPECT_EQ(img->height, h);
        int red = 0, blue = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Color c = pixel(*img, x, y);
                red += dominant(c, 0) ? 1 : 0;
                blue += dominant(c, 2) ? 1 : 0;
                EXPECT_EQ(c.a, 1.0f);
            }
        // The limits scale with the picture: at 100x200 more than 200 pixels must be mainly red
        // and more than 5000 mainly blue.
        EXPECT_GT(red, w * h / 100) << "the cube";
        EXPECT_GT(blue, w * h / 4) << "the background";
    }
    fs::path shots() { return dataDir / "Screenshots"; }
    // Counts one log entry per saved picture, not per press: two resolutions give 2.
    int savedLines() {
        int n = 0;
        for (auto& e : engine::Log::entries()) n += e.text == "Saved Screenshot" ? 1 : 0;
        return n;
    }

    // Null until loadWith has run.
    ScreenshotTaker* tool = nullptr;
};

TEST_F(ScreenshotTakerTest, EveryResolutionOfAPressSharesTheRunningNumber) {
    loadWith("[[100, 200], [300, 400]]", 3);
    EXPECT_EQ(tool->runningNumber(), 3);
    press();
    frames(6);
    expectPicture(shots() / "100x200" / "3.png", 100, 200);
    expectPicture(shots() / "300x400" / "3.png", 300, 400);
    EXPECT_EQ(savedLines(), 2);
    EXPECT_EQ(tool->runningNumber(), 4);
    EXPECT_EQ(app->settings().getInt("ssCount", 0), 4);
    EXPECT_FALSE(tool->capturing());
    EXPECT_EQ(engine::Camera::main()->targetTexture, nullptr) << "the camera draws to the screen again";
    // The capture must be over by now, because a press during one starts no new sequence.
    press();
    frames(6);
    expectPicture(shots() / "300x400" / "4.png", 300, 400);
}

TEST_F(ScreenshotTakerTest, FractionalSidesAreTruncated) {
    loadWith("[[99.9, 50.5]]", -1);
    press();
    frames(4);
    expectPicture(shots() / "99x50" / "1.png", 99, 50);
    // Rounding would have turned 99.9 and 50.5 into this folder name.
    EXPECT_FALSE(fs::exists(shots() / "100x51"));
}

TEST_F(ScreenshotTakerTest, AnEmptyListMakesTheFolderAndStillAdvancesTheNumber) {
    loadWith("[]", 0);  // a stored 0 reads as none: the current number is stored
    // The fallback of -1 would show if loading had stored nothing, so 1 proves a write before any
    // press.
    EXPECT_EQ(app->settings().getInt("ssCount", -1), 1);
    press();
    frames(2);
    EXPECT_TRUE(fs::is_directory(shots()));
    EXPECT_TRUE(fs::is_empty(shots()));
    EXPECT_EQ(app->settings().getInt("ssCount", 0), 2);
    EXPECT_EQ(savedLines(), 0);
}

TEST_F(ScreenshotTakerTest, TheRunningNumberStopsAtTheLargestValueInsteadOfTurningNegative) {
    loadWith("[]", 2147483647);
    // The second pass shows that the number stays put once it is at the int limit, where adding
    // one would overflow.
    for (int i = 0; i < 2; ++i) {
        press();
        frames(2);
        EXPECT_EQ(tool->runningNumber(), 2147483647);
        EXPECT_EQ(app->settings().getInt("ssCount", 0), 2147483647);
    }
}

TEST_F(ScreenshotTakerTest, APressDuringACaptureMakesMissingFoldersButNoSecondSequence) {
    loadWith("[[40, 60], [50, 70]]", 5);
    press();
    ASSERT_TRUE(tool->capturing());
    // Takes the folders away mid-capture, so only the second press can account for them in the
    // checks right after it.
    fs::remove_all(shots());
    press();
    EXPECT_TRUE(fs::is_directory(shots() / "40x60"));
    EXPECT_TRUE(fs::is_directory(shots() / "50x70"));
    frames(6);
    // Starting from 5, a second sequence would have left 7 and written a 6.png.
    EXPECT_EQ(tool->runningNumber(), 6) << "one sequence, one step of the number";
    expectPicture(shots() / "50x70" / "5.png", 50, 70);
    EXPECT_FALSE(fs::exists(shots() / "50x70" / "6.png"));
}

}  // namespace
