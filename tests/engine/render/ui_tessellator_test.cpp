// The UI's triangles and batches, made without a GL context: painter's order on the screen, one batch
// per texture for the world's labels, rounded plain panels, labels over their shadows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../ui/ui_fixture.h"
#include "engine/engine_types.h"
#include "engine/render/font.h"
#include "engine/render/ui_tessellator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace {

// Names textures as a renderer would: white 1, the atlas 2, image files from 10 on (an unreadable
// one is white, as the renderer draws it).
class NamedTextures : public engine::UiTextures {
public:
    uint32_t white() override { return 1; }
    uint32_t fontAtlas(const engine::Font&) override { return 2; }
    uint32_t image(const std::string& file) override {
        if (file == "lost.png") return 1;
        auto [it, fresh] = images.emplace(file, 10 + static_cast<uint32_t>(images.size()));
        return it->second;
    }
    std::map<std::string, uint32_t> images;
};

class UiTessellatorTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::registerEngineTypes();
        std::filesystem::create_directories(assetsDir / "fonts");
        std::filesystem::copy_file(std::filesystem::path(INDIGO_SOURCE_ASSETS) / "fonts" / engine::Font::kUiFontFile,
                                   assetsDir / "fonts" / engine::Font::kUiFontFile);
        testsupport::writeFile(assetsDir / "sprites/Coin.json", R"({"type": "Sprite", "image": "coin.png"})");
        testsupport::writeFile(assetsDir / "sprites/Lost.json", R"({"type": "Sprite", "image": "lost.png"})");
    }
    // Loads a scene of these objects; the load error, if any.
    std::optional<std::string> load(const std::string& objects, engine::Vector2 screen = {1080, 1920}) {
        return loadScene(R"({"objects": [)" + objects + "]}", screen);
    }
    // Lays the scene's UI out and tessellates its screen or world canvases.
    engine::UiMesh tessellate(bool screen) {
        frames(1);
        engine::layoutUi(app->world());
        std::vector<engine::Canvas*> canvases;
        for (engine::Canvas* c : engine::Canvas::rootCanvasesInDrawOrder())
            if (c->screenSpace() == screen) canvases.push_back(c);
        engine::UiMesh mesh;
        engine::UiTessellator t(textures);
        const engine::Font& font = engine::Font::ui(app->assets());
        EXPECT_TRUE(font.valid());
        if (screen) t.screen(canvases, font, mesh);
        else t.world(canvases, font, mesh);
        return mesh;
    }
    static std::string image(const std::string& name, const std::string& anchors, const std::string& extra) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "UiRect", )" + anchors +
               R"(, "sizeDelta": [0, 0]}, {"type": "Image", )" + extra + "}]}";
    }
    static std::string label(const std::string& name, const std::string& text) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   {"type": "Text", "text": ")" + text + R"(", "fontSize": 20, "color": "#ffffff"}]})";
    }
    // The x and y range of a batch's vertices.
    static std::array<float, 4> extent(const engine::UiMesh& m, const engine::UiBatch& b) {
        std::array<float, 4> e{1e9f, 1e9f, -1e9f, -1e9f};
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            const engine::UiVertex& v = m.vertices[i];
            e = {std::min(e[0], v.x), std::min(e[1], v.y), std::max(e[2], v.x), std::max(e[3], v.y)};
        }
        return e;
    }
    NamedTextures textures;
};

TEST_F(UiTessellatorTest, ScreenCanvasesKeepPaintersOrderAndBreakBatchesWhereTheTextureChanges) {
    ASSERT_FALSE(load(R"({"name": "Hud", "components": [{"type": "Canvas", "referenceResolution": [100, 100]}], "children": [)" +
                               image("Back", R"("anchorMin": [0, 0], "anchorMax": [1, 1])", R"("color": "#202020")") + "," +
                               image("Panel", R"("anchorMin": [0.1, 0.1], "anchorMax": [0.5, 0.3])", R"("color": "#ff0000")") + "," +
                               image("Coin", R"("anchorMin": [0.6, 0.1], "anchorMax": [0.7, 0.2])", R"("sprite": "Coin")") + "," +
                               label("Label", "Hi") + "," +
                               image("Bar", R"("anchorMin": [0, 0.9], "anchorMax": [1, 1])", R"("color": "#00ff00")") + "]}",
                      {100, 100}));
    engine::UiMesh m = tessellate(true);
    // Back and Panel share the white texture; the coin, the label and the bar each start a batch, and
    // the bar is a batch of its own after the label although its texture was used before.
    ASSERT_EQ(m.batches.size(), 4u);
    const uint32_t coin = textures.images.at("coin.png");
    const uint32_t want[4][2] = {{1, 12}, {coin, 6}, {2, 24}, {1, 6}};
    uint32_t next = 0;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.batches[i].texture, want[i][0]);
        EXPECT_EQ(m.batches[i].count, want[i][1]);
        EXPECT_EQ(m.batches[i].first, next) << "batches follow each other";
        EXPECT_EQ(m.batches[i].alphaOnly, i == 2) << "only the atlas gives coverage";
        next += m.batches[i].count;
    }
    EXPECT_EQ(next, m.vertices.size());
    // Where the panel stands, in the canvas's units; rounded, unlike the background that covers the
    // canvas and the sprite.
    auto panel = extent(m, {1, false, 6, 6});
    EXPECT_NEAR(panel[0], 10, 0.01f);
    EXPECT_NEAR(panel[2], 50, 0.01f);
    EXPECT_NEAR(panel[1], 10, 0.01f);
    EXPECT_NEAR(panel[3], 30, 0.01f);
    EXPECT_FLOAT_EQ(m.vertices[6].radius, 5.0f) << "a quarter of its shorter side";
    EXPECT_FLOAT_EQ(m.vertices[0].radius, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[12].radius, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[6].r, 1.0f);
    // The label's shadows come first, offset down and right, then its glyphs in its colour.
    const engine::UiVertex& shadow = m.vertices[m.batches[2].first];
    const engine::UiVertex& glyph = m.vertices[m.batches[2].first + 12];
    EXPECT_FLOAT_EQ(shadow.r, 0.0f);
    EXPECT_FLOAT_EQ(shadow.a, 0.35f);
    EXPECT_FLOAT_EQ(glyph.r, 1.0f);
    EXPECT_GT(shadow.x, glyph.x);
    EXPECT_LT(shadow.y, glyph.y);
}

TEST_F(UiTessellatorTest, WorldCanvasesAreBatchedByTextureShapesThenImagesThenText) {
    auto world = [&](const std::string& name, float x, const std::string& sprite) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "scale": [0.01, 0.01, 0.01],
                   "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [200, 100]}], "children": [)" +
               label("Text", "$8") + "," + image("Icon", R"("anchorMin": [0, 0], "anchorMax": [0.2, 0.2])", R"("sprite": ")" + sprite + "\"") +
               "," + image("Badge", R"("anchorMin": [0.8, 0.8], "anchorMax": [1, 1])", R"("color": "#ff0000")") + "]}";
    };
    ASSERT_FALSE(load(world("A", -5, "Coin") + "," + world("B", 5, "Lost")));
    engine::UiMesh m = tessellate(false);
    // Two labels of text, a coin, an unreadable image (white) and two badges: three batches whatever
    // the number of labels, the text over everything.
    ASSERT_EQ(m.batches.size(), 3u);
    EXPECT_EQ(m.batches[0].texture, 1u);
    EXPECT_EQ(m.batches[0].count, 18u) << "both badges and the unreadable image";
    EXPECT_EQ(m.batches[1].texture, textures.images.at("coin.png"));
    EXPECT_EQ(m.batches[1].count, 6u);
    EXPECT_EQ(m.batches[2].texture, 2u);
    EXPECT_TRUE(m.batches[2].alphaOnly);
    EXPECT_EQ(m.batches[2].count, 2u * 2u * 2u * 6u) << "two glyphs and their shadows, twice";
    // Each label's text stands where its canvas does, in world units.
    auto text = extent(m, m.batches[2]);
    EXPECT_LT(text[0], -4.0f);
    EXPECT_GT(text[2], 4.0f);
    EXPECT_LT(text[2] - text[0], 12.0f);
}

}  // namespace
