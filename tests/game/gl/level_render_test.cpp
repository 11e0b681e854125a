// A level's picture, rendered offscreen from the game's own templates and materials and judged by
// colour regions: the track under the column, the column of jeans, the money label above it and the
// sky. A renderer that draws nothing, draws everything black or loses the UI cannot pass.
#include <gtest/gtest.h>

#include <string>

#include "../../engine/render/gl/gl_fixture.h"
#include "engine/platform/input.h"
#include "engine/runtime/standard_modules.h"
#include "game/game_types.h"

namespace {

using engine::Color;

class LevelRenderTest : public testsupport::GlFixture {
protected:
    static constexpr int kW = 108, kH = 192;  // the game's portrait shape, small for software GL

    void SetUp() override {
        GlFixture::SetUp();
        game::registerGameTypes();
        // The game's own assets: what the player sees is what is tested.
        useShippedAssets();
        std::string error;
        display.reset();  // one context at a time: the surfaceless display is shared
        display = engine::openOffscreen(kW, kH, error);
        ASSERT_TRUE(display) << error;
    }

    // A stretch of a level: the scenery, the track, the run camera's view, a column of five pants and
    // the run's money label where the level carries it, above the column.
    static std::string level() {
        std::string pants;
        for (int i = 0; i < 5; ++i)
            pants += R"(, {"name": "Pant)" + std::to_string(i) + R"(", "template": "pant", "position": [0, 0, )" +
                     std::to_string(1.5 * i) + "]}";
        return R"({"objects": [
            {"template": "main-camera", "position": [0, 3.86, -5.53]},
            {"template": "scenery"},
            {"name": "Track", "position": [0, -0.55, 100], "scale": [7, 0.1, 220],
             "components": [{"type": "MeshRenderer", "mesh": "models/track.glb", "sharedMaterial": "track"}]},
            {"name": "Player")" + std::string(pants.empty() ? "" : ", \"children\": [" + pants.substr(2) + "]") + R"(},
            {"name": "MoneyLabel", "position": [0, 1.8, 1.5], "scale": [0.012, 0.012, 0.012],
             "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [260, 90]}],
             "children": [{"name": "Text", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "$120", "fontSize": 80, "color": "#ffd21f"}]}]}
        ]})";
    }

    void startDrawing(bool withGameModules) {
        start();
        app->input().setScreenSize({1080, 1920});
        if (withGameModules) engine::installStandardModules(*app, std::nullopt);
        else app->addModule(std::make_unique<engine::CameraBrainModule>());
        render = &app->addModule(std::make_unique<engine::gl::RenderModule>(app->assets(), *display));
    }

    static bool track(Color c) {  // the light road, lit: bright and nearly grey
        float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return lo > 0.55f && hi - lo < 0.16f;
    }
    static bool denim(Color c) { return c.b > c.r + 0.2f && c.b > c.g + 0.1f && c.b < 0.95f && c.r < 0.45f; }
    static bool gold(Color c) { return c.r > 0.75f && c.g > 0.6f && c.b < 0.35f; }
    static bool sky(Color c) { return c.b > 0.8f && c.b > c.r + 0.1f; }

    // Pixels in the rectangle [x0, x1) x [y0, y1) (origin bottom left) that satisfy `is`.
    template <class Pred>
    int count(const engine::Image8& img, int x0, int y0, int x1, int y1, Pred is) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += is(pixel(img, x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(LevelRenderTest, ThePictureShowsTheTrackTheColumnAndTheMoneyLabel) {
    startDrawing(false);
    // The scene file lives beside the test, never in the game's assets.
    testsupport::writeFile(root / "level.json", level());
    auto err = app->loadSceneFileNow(root / "level.json");
    ASSERT_FALSE(err) << *err;
    frames(3);
    engine::Image8 img = picture();
    ASSERT_EQ(img.width, kW);
    EXPECT_EQ(stats().glErrors, 0);

    // The road runs under the column, along the bottom of the picture.
    EXPECT_GT(count(img, kW / 2 - 15, 0, kW / 2 + 15, 12, track), 30 * 12 * 8 / 10) << "the track";
    // The column of jeans stands in the middle of the picture.
    EXPECT_GT(count(img, kW / 4, kH / 4, kW * 3 / 4, kH * 3 / 4, denim), 150) << "the column";
    EXPECT_EQ(count(img, 0, kH * 9 / 10, kW, kH, denim), 0) << "no jeans in the sky";
    // The money label floats above the column, in its own colour, nowhere else.
    int label = count(img, kW / 4, kH / 2, kW * 3 / 4, kH * 9 / 10, gold);
    EXPECT_GT(label, 25) << "the money label";
    EXPECT_EQ(count(img, 0, 0, kW, kH / 3, gold), 0);
    // The sky at the top.
    EXPECT_GT(count(img, 0, kH - 8, kW, kH, sky), kW * 8 / 2) << "the sky";
}

// The game's own first level as a player starts it: two seconds into the run, the column on the
// road and the run's money label above it.
TEST_F(LevelRenderTest, TheFirstLevelShowsItsTrackColumnAndMoneyLabelDuringTheRun) {
    startDrawing(true);
    auto err = app->loadSceneList(assetsDir / "scenes.json");
    ASSERT_FALSE(err) << *err;
    int level = app->buildIndexOf("Level1");
    ASSERT_GE(level, 0);
    err = app->loadSceneNow(level);
    ASSERT_FALSE(err) << *err;
    frames(10);
    frameWith({{engine::InputEvent::Kind::PointerDown, {540, 700}, {}}});
    frameWith({{engine::InputEvent::Kind::PointerMove, {541, 700}, {}}});
    frames(120);
    engine::Image8 img = picture();
    EXPECT_EQ(stats().glErrors, 0);
    EXPECT_GT(count(img, kW / 2 - 15, 0, kW / 2 + 15, 12, track), 30 * 12 * 7 / 10) << "the track";
    EXPECT_GT(count(img, kW / 6, kH / 8, kW * 5 / 6, kH * 3 / 4, denim), 100) << "the column";
    // The label is small at this size: its glyphs blend with the road, so any clearly yellow pixel counts.
    auto yellowish = [](Color c) { return c.r > 0.6f && c.g > 0.55f && c.b < std::min(c.r, c.g) - 0.2f; };
    EXPECT_GT(count(img, 0, kH / 4, kW, kH * 7 / 8, yellowish), 12) << "the money label";
    EXPECT_GT(count(img, 0, kH - 30, kW, kH, sky), 100) << "the sky";
}

}  // namespace
