// The UI font comes from the assets (never from the machine's font folder), and what it cannot draw
// draws as '?', as the cut-down font of the web build needs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/asset_database.h"
#include "engine/render/font.h"
#include "support/app_fixture.h"

namespace {

class FontTest : public testsupport::TempDirTest {
protected:
    FontTest() : TempDirTest("font") {}
};

TEST_F(FontTest, TheShippedAssetsCarryTheFontAndItsLicence) {
    const engine::AssetDatabase shipped(INDIGO_SOURCE_ASSETS);
    auto file = shipped.file(engine::Font::kUiFontFile);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(std::filesystem::exists(file->parent_path() / "DejaVuSans-Bold.LICENSE"));
    const engine::Font& font = engine::Font::ui(shipped);
    ASSERT_TRUE(font.valid());
    EXPECT_GT(font.glyph('A')->advance, 0);
    EXPECT_GT(font.measure("Level 12", 40), font.measure("Level 1", 40));
}

TEST_F(FontTest, AssetsWithoutTheFontDrawNoTextAndSaySo) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    testsupport::writeFile(dir / "materials/a.json", R"({"type": "Material"})");
    const engine::Font& none = engine::Font::ui(engine::AssetDatabase(dir));
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.glyph('A'), nullptr);
    EXPECT_EQ(none.measure("text", 40), 0);
    // Files under the font's name that are no whole font: text, and the real font cut off at the start
    // of its tables and half-way (the rasteriser trusts the file's offsets: these must not reach it).
    const std::string real = testsupport::readText(*engine::AssetDatabase(INDIGO_SOURCE_ASSETS).file(engine::Font::kUiFontFile));
    const std::string broken[] = {"not a font", real.substr(0, 40), real.substr(0, real.size() / 2)};
    int n = 0;
    for (const std::string& bytes : broken) {
        const std::filesystem::path other = dir / ("broken-" + std::to_string(n++));
        testsupport::writeFile(other / "fonts" / engine::Font::kUiFontFile, bytes);
        EXPECT_FALSE(engine::Font::ui(engine::AssetDatabase(other)).valid()) << bytes.size() << " bytes";
    }
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), 4u);
    // Once per file: asking again says nothing more.
    (void)engine::Font::ui(engine::AssetDatabase(dir));
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), 4u);
    engine::Log::setEcho(true);
}

TEST_F(FontTest, CodePointsTheFontLacksDrawAsAQuestionMark) {
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    ASSERT_TRUE(font.valid());
    const engine::Font::Glyph* question = font.glyph('?');
    // U+0085 is a control character no font draws; U+4E00 lies past the atlas.
    EXPECT_EQ(font.glyph(0x85), question);
    EXPECT_EQ(font.glyph(0x4E00), question);
    EXPECT_NE(font.glyph(0xE9), question) << "é is in the font";
    EXPECT_NE(font.glyph(' '), question);
}

}  // namespace
