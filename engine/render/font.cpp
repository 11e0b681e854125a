/*
 * Turns a font file into an atlas of glyph images plus metrics, and label text into positioned
 * quads that sample it. Font::ui hands out one font per file; loadFile checks the bytes, packs the
 * glyphs and keeps everything at the baked size, so measuring and layout only scale by size /
 * bakedSize. textFits and layoutText both wrap through breakLines, so the size labelFontSize
 * settles on was tested with the same line breaks the drawn text gets. Text is walked with
 * nextCodepoint, and glyph() supplies '?' for what the font lacks.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/io/asset_database.h"

namespace engine {
namespace {

// Both ends are included: 224 entries, and a code point's index in glyphs_ and missing_ is cp -
// kFirst, so 'A' (65) sits at 33. '?' must stay inside the range, as glyph() falls back to it.
constexpr uint32_t kFirst = 32, kLast = 255;

// Whether `ttf` is a whole TrueType/OpenType font as far as its table directory goes: stb_truetype
// trusts every offset in the file, so a cut-off or foreign file would make it read past the end.
bool wholeFontFile(const std::vector<unsigned char>& ttf) {
    // Font files store numbers big-endian. There is no bounds check here, so each call has to come
    // after a size test that covers its four bytes.
    auto u32 = [&](size_t at) {
        return (uint32_t{ttf[at]} << 24) | (uint32_t{ttf[at + 1]} << 16) | (uint32_t{ttf[at + 2]} << 8) | ttf[at + 3];
    };
    if (ttf.size() < 12) return false;
    const uint32_t tag = u32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    const size_t tables = (size_t{ttf[4]} << 8) | ttf[5];
    // The 12-byte header is followed by 16 bytes per table: with 10 tables the file needs at least
    // 172 bytes before the records can be read.
    if (tables == 0 || 12 + tables * 16 > ttf.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        // Held in 64 bits so that the sum cannot wrap: offset 0xFFFFFFF0 plus length 0x20 would
        // come out as 0x10 in 32 bits and pass.
        const uint64_t offset = u32(12 + i * 16 + 8), length = u32(12 + i * 16 + 12);
        if (offset + length > ttf.size()) return false;
    }
    return true;
}

}  // namespace

// Needs i < s.size(). At least one byte is consumed per call, so loops over a string end. A broken
// sequence stops at the byte that does not belong, which the next call reads afresh: C3 41 gives
// '?' and then 'A'.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    // The mask keeps the lead byte's payload bits: five, four or three for one, two or three
    // continuation bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 233.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool Font::loadFile(const char* path, float bakedSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The order matters: stb_truetype gets to parse the bytes only after wholeFontFile has
    // accepted them.
    if (!wholeFontFile(ttf) || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;

    width_ = 1024;
    height_ = 1024;
    atlas_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    stbtt_pack_context pc;
    // Stride 0 means rows without padding, as atlas_ is laid out. The 2 texels between glyphs keep
    // a filtered sample from picking up a neighbour.
    if (!stbtt_PackBegin(&pc, atlas_.data(), width_, height_, 0, 2, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 1, 1);
    int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, bakedSize, static_cast<int>(kFirst), static_cast<int>(packed.size()),
                                 packed.data());
    stbtt_PackEnd(&pc);
    // Zero means that some glyph found no room. Emptying the atlas is what makes valid() false.
    if (!ok) {
        atlas_.clear();
        return false;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, bakedSize);
    int a, d, g;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    bakedSize_ = bakedSize;
    ascent_ = static_cast<float>(a) * scale;
    // Font files give the descent as a negative number. With a = 1900, d = -500 and g = 100 the
    // descent is 500 and the line height 2500 font units, before scaling.
    descent_ = static_cast<float>(-d) * scale;
    lineHeight_ = static_cast<float>(a - d + g) * scale;
    glyphs_.clear();
    missing_.assign(packed.size(), false);
    // Glyph index 0 stands for a character the font does not have. The space is exempt, or a font
    // without one would show '?' between words.
    for (uint32_t cp = kFirst; cp <= kLast; ++cp)
        missing_[cp - kFirst] = stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0 && cp != ' ';
    // packed is in code point order, and appending in that order keeps the cp - kFirst index
    // right.
    for (const stbtt_packedchar& p : packed) {
        Glyph gl;
        gl.x0 = p.xoff;
        gl.y0 = p.yoff;
        gl.x1 = p.xoff2;
        gl.y1 = p.yoff2;
        gl.u0 = static_cast<float>(p.x0) / static_cast<float>(width_);
        gl.v0 = static_cast<float>(p.y0) / static_cast<float>(height_);
        gl.u1 = static_cast<float>(p.x1) / static_cast<float>(width_);
        gl.v1 = static_cast<float>(p.y1) / static_cast<float>(height_);
        gl.advance = p.xadvance;
        glyphs_.push_back(gl);
    }
    return true;
}

const Font& Font::ui(const AssetDatabase& assets) {
    // Rasterising takes a while and the atlas is large: each font file once per process (tests open
    // many asset databases over the same folder; parallel runs share it).
    static std::mutex mutex;
    // Entries are never erased, so a returned reference stays good while other fonts are added.
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    std::optional<std::filesystem::path> path = assets.file(kUiFontFile);
    // For a missing font the key names the asset root, so each such folder gets its own empty font
    // and its own single warning.
    const std::string key = path ? path->string() : "(none in) " + assets.root().string();
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<Font>& font = fonts[key];
    if (!font) {
        font = std::make_unique<Font>();
        if (!path) {
            Log::warning(std::string("The UI font ") + kUiFontFile + " is not in the assets (" + assets.root().string() +
                         "): labels are not drawn");
        } else if (!font->loadFile(key.c_str(), 72)) {
            Log::warning("The UI font " + key + " could not be read: labels are not drawn");
            *font = Font();
        }
    }
    return *font;
}

const Font::Glyph* Font::glyph(uint32_t cp) const {
    if (glyphs_.empty()) return nullptr;
    // The range test must come first, since it guards the index into missing_: U+20AC (8364) is
    // past 255 and becomes '?' without a lookup.
    if (cp < kFirst || cp > kLast || missing_[cp - kFirst]) cp = '?';
    return &glyphs_[cp - kFirst];
}

// Adds up pen advances without kerning, exactly as layoutText moves its pen, so alignment matches
// the drawn width. Advances totalling 144 at a baked size of 72 measure 72 at size 36.
float Font::measure(std::string_view s, float size) const {
    if (!valid()) return 0;
    float w = 0;
    for (size_t i = 0; i < s.size();) w += glyph(nextCodepoint(s, i))->advance;
    return w * size / bakedSize_;
}

namespace {

// Breaks `text` into lines: explicit newlines, then words that would pass `width` at `size`.
void breakLines(const Font& font, std::string_view text, float size, float width, std::vector<std::string_view>& lines) {
    // The lines are views into `text`, which must outlive them. A trailing newline yields a last
    // empty line: "a\n" gives "a" and "".
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        size_t ls = 0;
        while (true) {
            // Grow the line word by word.
            size_t end = ls, lastFit = std::string_view::npos;
            while (end <= para.size()) {
                size_t sp = para.find(' ', end);
                size_t wordEnd = sp == std::string_view::npos ? para.size() : sp;
                // The first word of a line is taken even when it is too wide; without that the
                // line would never advance. "aa bb cc" with room for five equal characters breaks
                // into "aa bb" and "cc".
                if (font.measure(para.substr(ls, wordEnd - ls), size) > width && lastFit != std::string_view::npos) break;
                lastFit = wordEnd;
                if (sp == std::string_view::npos) break;
                end = sp + 1;
            }
            lines.push_back(para.substr(ls, lastFit - ls));
            if (lastFit >= para.size()) break;
            // Skips the space the line broke at, so the next line does not start with it.
            ls = lastFit + 1;
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

}  // namespace

bool textFits(const Font& font, std::string_view text, float size, const UiLocalRect& rect) {
    if (!font.valid() || text.empty()) return true;
    const Vector2 box = rect.size();
    std::vector<std::string_view> lines;
    breakLines(font, text, size, box.x, lines);
    if (font.lineHeight() * size / font.bakedSize() * static_cast<float>(lines.size()) > box.y) return false;
    // Wrapping does not guarantee the width, because a single long word can stick out.
    for (std::string_view line : lines)
        if (font.measure(line, size) > box.x) return false;
    return true;
}

float labelFontSize(const Font& font, const Text& label, const UiLocalRect& rect) {
    const float size = label.fontSize();
    if (!label.bestFit || textFits(font, label.text(), size, rect)) return size;
    float lo = std::max(label.minFontSize, 1.0f), hi = size;
    // A minimum at or above the label's own size leaves nothing to search.
    if (lo >= size) return size;
    if (!textFits(font, label.text(), lo, rect)) return lo;  // too long even at the smallest: it overflows
    // Fitting is monotonic enough in the size (smaller text wraps no sooner) for a bisection.
    while (hi - lo > size * 0.01f) {
        // lo has been seen to fit and hi to be too big, which is why lo is the result. From 10 to
        // 40 the gap of 30 halves seven times before it is within 0.4.
        float mid = (lo + hi) * 0.5f;
        (textFits(font, label.text(), mid, rect) ? lo : hi) = mid;
    }
    return lo;
}

float layoutLabel(const Font& font, const Text& label, const UiLocalRect& rect, std::vector<GlyphQuad>& out) {
    float size = labelFontSize(font, label, rect);
    layoutText(font, label.text(), size, rect, label.alignment(), out);
    return size;
}

void layoutText(const Font& font, std::string_view text, float size, const UiLocalRect& rect, TextAlignment alignment,
                std::vector<GlyphQuad>& out) {
    // Written as a negation so that a NaN size is turned away too.
    if (!font.valid() || text.empty() || !(size > 0)) return;
    std::vector<std::string_view> lines;
    breakLines(font, text, size, rect.size().x, lines);

    const float k = size / font.bakedSize();
    const float lineH = font.lineHeight() * k;
    const float blockH = lineH * static_cast<float>(lines.size());
    // Alignment values run row by row, left to right: 5 gives row 1, column 2, the middle right.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;  // row 0: upper
    float top;
    // y points up, so top is the block's upper edge. For a rectangle from 0 to 100 and a block 40
    // high it is 100 (upper), 40 (lower) or 70 (middle).
    if (row == 0) top = rect.max.y;
    else if (row == 2) top = rect.min.y + blockH;
    else top = (rect.min.y + rect.max.y) * 0.5f + blockH * 0.5f;
    // Centre the glyphs' visible height in each line rather than the font's full line box.
    float baseline = top - (font.ascent() * k + (lineH - (font.ascent() + font.descent()) * k) * 0.5f);
    for (std::string_view line : lines) {
        float w = font.measure(line, size);
        float x = col == 0 ? rect.min.x : col == 2 ? rect.max.x - w : (rect.min.x + rect.max.x - w) * 0.5f;
        for (size_t i = 0; i < line.size();) {
            const Font::Glyph* g = font.glyph(nextCodepoint(line, i));
            if (g->x1 > g->x0) {
                GlyphQuad q;
                // Glyph boxes have y down and the quad y up, so y1 gives the lower edge. The v
                // coordinates swap along with it, or letters would stand on their heads.
                q.min = {x + g->x0 * k, baseline - g->y1 * k};
                q.max = {x + g->x1 * k, baseline - g->y0 * k};
                q.uvMin = {g->u0, g->v1};
                q.uvMax = {g->u1, g->v0};
                out.push_back(q);
            }
            x += g->advance * k;
        }
        baseline -= lineH;
    }
}

}  // namespace engine
