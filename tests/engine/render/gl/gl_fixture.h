#pragma once
// An application that draws: an offscreen OpenGL ES 3 context (EGL, surfaceless Mesa) of a small
// size, and the rendering module installed, so that a test renders real frames and reads pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_types.h"
#include "engine/platform/display.h"
#include "engine/render/font.h"
#include "engine/render/gl/render_module.h"
#include "engine/vcam/vcam_module.h"
#include "support/app_fixture.h"

namespace testsupport {

class GlFixture : public AppFixture {
protected:
    static constexpr int kWidth = 90, kHeight = 160;

    void SetUp() override {
        AppFixture::SetUp();
        engine::registerEngineTypes();
        std::string error;
        display = engine::openOffscreen(kWidth, kHeight, error);
        ASSERT_TRUE(display) << error;
        // Labels draw with the game's font, which an assets folder carries.
        std::filesystem::create_directories(assetsDir / "fonts");
        std::filesystem::copy_file(std::filesystem::path(INDIGO_SOURCE_ASSETS) / "fonts" / engine::Font::kUiFontFile,
                                   assetsDir / "fonts" / engine::Font::kUiFontFile);
    }
    void TearDown() override {
        app.reset();  // GL objects go while the context lives
        display.reset();
        AppFixture::TearDown();
    }
    // Starts the application with the camera brain and the renderer, and loads `scene`.
    void load(const std::string& scene) {
        start();
        app->input().setScreenSize({kWidth, kHeight});
        app->addModule(std::make_unique<engine::CameraBrainModule>());
        render = &app->addModule(std::make_unique<engine::gl::RenderModule>(app->assets(), *display));
        auto err = loadSceneText(scene);
        ASSERT_FALSE(err) << *err;
    }
    engine::Image8 picture() { return render->renderer().readScreen(); }
    const engine::gl::FrameStats& stats() { return render->renderer().lastFrame(); }

    // The pixel at (x, y), bottom-left origin.
    static engine::Color pixel(const engine::Image8& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    // How many pixels of the image lie near a colour, each channel within `tolerance`.
    static int countNear(const engine::Image8& img, engine::Color c, float tolerance = 0.12f) {
        int n = 0;
        for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
            auto near = [&](uint8_t v, float want) { return std::abs(v / 255.0f - want) <= tolerance; };
            if (near(img.rgba[i], c.r) && near(img.rgba[i + 1], c.g) && near(img.rgba[i + 2], c.b)) ++n;
        }
        return n;
    }
    // Whether a pixel is reddish, greenish or bluish: one channel clearly above the other two.
    static bool dominant(engine::Color c, int channel) {
        float v[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            if (i != channel && !(v[channel] > v[i] + 0.25f)) return false;
        return true;
    }

    std::unique_ptr<engine::Display> display;
    engine::gl::RenderModule* render = nullptr;
};

}  // namespace testsupport
