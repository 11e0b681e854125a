#pragma once
// The UI font: DejaVu Sans Bold (assets/fonts, shipped with the game) rasterised once into an alpha
// atlas (stb_truetype), and the layout of a label's text into glyph quads. Plain CPU work: the GL
// renderer uploads the atlas and draws the quads; tests lay text out without a context.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace engine {

class AssetDatabase;

class Font {
public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen at the baked size, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
        float advance = 0;
    };

    // The font file the UI draws with, found by name in the assets.
    static constexpr const char* kUiFontFile = "DejaVuSans-Bold.ttf";
    // The UI font of these assets, loaded on first use and kept for the process (one per font file);
    // invalid (draws nothing) when the file is missing or unreadable, which is reported once as a warning.
    static const Font& ui(const AssetDatabase& assets);

    bool valid() const { return !atlas_.empty(); }
    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }  // one alpha byte per texel, top row first
    float bakedSize() const { return bakedSize_; }
    float ascent() const { return ascent_; }    // above the baseline, at the baked size
    float descent() const { return descent_; }  // below the baseline (positive), at the baked size
    float lineHeight() const { return lineHeight_; }
    // The glyph of a code point; characters the atlas or the font file lacks draw as '?'.
    const Glyph* glyph(uint32_t codepoint) const;
    // Width of a line of text at `size`.
    float measure(std::string_view utf8, float size) const;

    bool loadFile(const char* path, float bakedSize);

private:
    std::vector<uint8_t> atlas_;
    int width_ = 0, height_ = 0;
    float bakedSize_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::vector<Glyph> glyphs_;  // code points 32..255
    std::vector<bool> missing_;  // of the same code points: not in the font file (a cut-down font)
};

struct GlyphQuad {
    Vector2 min, max;      // local units, y up
    Vector2 uvMin, uvMax;  // uvMin at `min`
};

// Lays `text` out in `rect` at `size` (canvas units): words wrap at the rectangle's width, lines
// (and explicit '\n') stack downwards, the block is placed by `alignment`; text taller than the
// rectangle overflows it evenly. Appends to `out`.
void layoutText(const Font& font, std::string_view text, float size, const UiLocalRect& rect, TextAlignment alignment,
                std::vector<GlyphQuad>& out);

// Whether `text` at `size`, wrapped as layoutText wraps it, fits `rect`: every line within its width
// and the lines within its height.
bool textFits(const Font& font, std::string_view text, float size, const UiLocalRect& rect);

// The size a label is drawn at in `rect`: its fontSize, or with bestFit the largest size from fontSize
// down to minFontSize at which its text fits (to within a hundredth of the size).
float labelFontSize(const Font& font, const Text& label, const UiLocalRect& rect);

// Lays a label out in `rect` at labelFontSize; returns that size. What the renderer draws.
float layoutLabel(const Font& font, const Text& label, const UiLocalRect& rect, std::vector<GlyphQuad>& out);

// Decodes one UTF-8 code point at `i` and advances it (invalid bytes read as '?').
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace engine
