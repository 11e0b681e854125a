// The plan's picture, drawn on the CPU into RGBA pixels: no GL, so it draws in CI with no display.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "app/plan.h"
#include "engine/render/font.h"

namespace app {
namespace {

// Alpha defaults to 255, so three values make an opaque colour.
struct Rgba {
    uint8_t r, g, b, a = 255;
};

// Red sits in the highest of the three bytes: 0x1f6fb4 splits into 31, 111 and 180. The casts to
// uint8_t cut off the higher bits.
Rgba hex(uint32_t rgb, uint8_t a = 255) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a}; }

// Clamps before scaling, so a channel outside 0..1 cannot wrap around in the byte; 0.5 becomes
// 128. The colour's own alpha is not used, and the result is opaque.
Rgba fromColour(engine::Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

const Rgba kPaper = hex(0xf4f1ea), kLawn = hex(0xc9ddb8), kInk = hex(0x202020), kGrid = hex(0x8a8a80);

// The look of each kind of shape, and its name in the legend.
struct Look {
    const char* kind;
    const char* name;
    Rgba fill;
};
// The order here is the order of the legend; what covers what on the ground is set by the order of
// plan.shapes. The fill of "gate" is not drawn, since gates use their own paint on the ground and
// a fixed red in the legend.
const Look kLooks[] = {
    {"road", "road", hex(0x9c9ca4)},          {"drop", "drop (a gap to fall through)", hex(0x2a2a32)},
    {"mud", "mud pool", hex(0x7a5230)},       {"water", "water pool", hex(0x3d8fd6)},
    {"gate", "spray gate, in its paint", hex(0xffffff)},
    {"barrier", "barrier", hex(0xf5c400)},    {"pant", "loose pant", hex(0x2b3a8c)},
    {"machine", "machine", hex(0x7e57c2)},    {"finish", "finish line", hex(0xffffff)},
    {"platform", "end platform", hex(0xb0bec5)}, {"tower", "money tower", hex(0xf2b705)},
};

// The result points into the static table. Null means an unknown kind, which drawPlan skips.
const Look* lookOf(const std::string& kind) {
    for (const Look& l : kLooks)
        if (kind == l.kind) return &l;
    return nullptr;
}

// Top-down RGBA pixels with alpha blending; everything outside the picture (or the clip) is dropped.
class Canvas {
public:
    Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4) {
        for (size_t i = 0; i < px_.size(); i += 4) px_[i] = fill.r, px_[i + 1] = fill.g, px_[i + 2] = fill.b, px_[i + 3] = 255;
        clip_ = {0, 0, w, h};
    }
    // Cutting the clip to the picture is what keeps blend inside px_, because blend tests against
    // the clip alone.
    void setClip(int x0, int y0, int x1, int y1) { clip_ = {std::max(0, x0), std::max(0, y0), std::min(w_, x1), std::min(h_, y1)}; }
    void noClip() { clip_ = {0, 0, w_, h_}; }

    // Coverage and the colour's alpha multiply into one weight, which moves each channel from the
    // old value towards the new. Black at weight 0.5 over 255 gives 255 - 127.5 + 0.5 = 128. The
    // stored alpha is left at 255, so the picture stays opaque.
    void blend(int x, int y, Rgba c, float coverage = 1) {
        if (x < clip_[0] || y < clip_[1] || x >= clip_[2] || y >= clip_[3]) return;
        const float a = coverage * c.a / 255.0f;
        if (a <= 0) return;
        uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a + 0.5f);
        p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a + 0.5f);
        p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a + 0.5f);
    }
    // Pixels whose centres lie in [x0, x1) x [y0, y1).
    void rect(float x0, float y0, float x1, float y1, Rgba c) {
        // Both edges are rounded the same way, so two boxes that share an edge neither overlap nor
        // leave a gap. From 2.4 to 5.6 the pixels 2, 3, 4 and 5 are filled; a box whose edges
        // round to the same number draws nothing.
        for (int y = static_cast<int>(std::lround(y0)); y < std::lround(y1); ++y)
            for (int x = static_cast<int>(std::lround(x0)); x < std::lround(x1); ++x) blend(x, y, c);
    }
    // The four bars lie inside the box, so a caller who wants the border around something passes a
    // larger box. The corners are painted twice, which would show as darker spots with a
    // translucent colour.
    void frame(float x0, float y0, float x1, float y1, Rgba c, float t = 1) {
        rect(x0, y0, x1, y0 + t, c), rect(x0, y1 - t, x1, y1, c), rect(x0, y0, x0 + t, y1, c), rect(x1 - t, y0, x1, y1, c);
    }
    // Coverage by distance from the centre: smooth edges.
    void disc(float cx, float cy, float r, Rgba c) {
        for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
                // Measured from the pixel's centre. Coverage is full up to r - 0.5, one half at
                // exactly r and zero from r + 0.5, which is why the loops reach one pixel past the
                // radius.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                blend(x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
            }
    }
    void line(float ax, float ay, float bx, float by, float width, Rgba c) {
        const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy, h = width / 2;
        for (int y = static_cast<int>(std::min(ay, by) - h - 1); y <= std::max(ay, by) + h + 1; ++y)
            for (int x = static_cast<int>(std::min(ax, bx) - h - 1); x <= std::max(ax, bx) + h + 1; ++x) {
                const float px = x + 0.5f - ax, py = y + 0.5f - ay;
                // The nearest point of the segment to this pixel, as a fraction from a (0) to b
                // (1). The clamp gives the line round ends, and a segment of no length becomes a
                // dot instead of a division by zero.
                const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
                const float d = std::hypot(px - t * dx, py - t * dy);
                blend(x, y, c, std::clamp(h - d + 0.5f, 0.0f, 1.0f));
            }
    }
    void triangle(float cx, float cy, float r, Rgba c) {  // pointing down
        // The flat top lies 0.6 r above the centre and the tip r below it. With r = 5 that is 3
        // above and 5 below.
        const float ax = cx - r, ay = cy - r * 0.6f, bx = cx + r, cyTop = cy - r * 0.6f, tipY = cy + r;
        for (int y = static_cast<int>(ay - 1); y <= tipY + 1; ++y)
            for (int x = static_cast<int>(ax - 1); x <= bx + 1; ++x) {
                const float fy = y + 0.5f, fx = x + 0.5f;
                if (fy < cyTop || fy > tipY) continue;
                // Half the width at this row, shrinking evenly from r at the top to 0 at the tip:
                // with r = 5, one pixel below the centre gives 5 * 4 / 8 = 2.5. Only the slanted
                // sides are smoothed; the top edge is cut at whole rows.
                const float half = r * (tipY - fy) / (tipY - cyTop);
                blend(x, y, c, std::clamp(half - std::abs(fx - cx) + 0.5f, 0.0f, 1.0f));
            }
    }

    // A line of text with its baseline at y; `align` 0 left, 1 centre, 2 right of x. Glyphs come from the
    // UI font's atlas, each pixel the mean of the atlas texels it covers.
    void text(const engine::Font& font, std::string_view s, float x, float y, float size, Rgba c, int align = 0) {
        if (!font.valid()) return;
        const float k = size / font.bakedSize();
        if (align) x -= font.measure(s, size) * (align == 1 ? 0.5f : 1.0f);
        // Samples per axis in one pixel, enough to meet the texels when the text is shrunk. A font
        // baked at 48 and drawn at 12 has k = 0.25 and takes 4 by 4 samples; the cap of 8 bounds
        // the work for very small text.
        const int n = std::clamp(static_cast<int>(std::ceil(1 / k)), 1, 8);
        const auto& atlas = font.atlas();
        const int aw = font.atlasWidth(), ah = font.atlasHeight();
        // The loop has no step of its own: nextCodepoint moves i past the character it reads,
        // which may be several bytes long.
        for (size_t i = 0; i < s.size();) {
            const engine::Font::Glyph* g = font.glyph(engine::nextCodepoint(s, i));
            const float qx0 = x + g->x0 * k, qx1 = x + g->x1 * k, qy0 = y + g->y0 * k, qy1 = y + g->y1 * k;
            for (int py = static_cast<int>(std::floor(qy0)); py < std::ceil(qy1); ++py)
                for (int px = static_cast<int>(std::floor(qx0)); px < std::ceil(qx1); ++px) {
                    float sum = 0;
                    for (int sy = 0; sy < n; ++sy)
                        for (int sx = 0; sx < n; ++sx) {
                            // The sample's place within the glyph's box, 0 to 1 on both axes.
                            // Samples outside add nothing but still count in the n * n divisor
                            // below, so the glyph's edge pixels fade.
                            const float fx = (px + (sx + 0.5f) / n - qx0) / (qx1 - qx0), fy = (py + (sy + 0.5f) / n - qy0) / (qy1 - qy0);
                            if (fx < 0 || fx >= 1 || fy < 0 || fy >= 1) continue;
                            // The clamps keep rounding at the atlas border from reading past its
                            // last column or row.
                            const int u = std::clamp(static_cast<int>((g->u0 + fx * (g->u1 - g->u0)) * aw), 0, aw - 1);
                            const int v = std::clamp(static_cast<int>((g->v0 + fy * (g->v1 - g->v0)) * ah), 0, ah - 1);
                            sum += atlas[static_cast<size_t>(v) * aw + u];
                        }
                    blend(px, py, c, sum / (255.0f * n * n));
                }
            x += g->advance * k;
        }
    }

    engine::Image8 image() const {
        engine::Image8 out{w_, h_, std::vector<uint8_t>(px_.size())};
        const size_t row = static_cast<size_t>(w_) * 4;
        // The canvas counts rows from the top and the image from the bottom, so in a picture 1064
        // rows high, row 0 goes to row 1063.
        for (int y = 0; y < h_; ++y) std::copy_n(&px_[y * row], row, &out.rgba[(h_ - 1 - y) * row]);
        return out;
    }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
    std::array<int, 4> clip_;
};

// All in pixels. Across, the picture is kMargin, then for each column its ruler, ground and gap,
// then the legend; downwards it is the title, the ground and the foot. planGeometry and drawPlan
// both build on these, so a change moves the drawing and the size together.
constexpr int kMargin = 16, kRuler = 44, kGap = 18, kTitle = 44, kFoot = 20, kLegend = 250;

}  // namespace

engine::Color playerColour(const std::string& player) {
    static const std::map<std::string, uint32_t> colours = {
        {"expert", 0x202020}, {"good", 0x1f6fb4}, {"average", 0x2a9a3a}, {"novice", 0xe07b10}, {"idle", 0xc62828}};
    const auto it = colours.find(player);
    const uint32_t rgb = it == colours.end() ? 0x888888 : it->second;
    // Dividing by 255 lets fromColour restore the same bytes.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// A z on a boundary belongs to the upper column, and the clamp sends anything outside to the first
// or last one. With z0 = -10 and two columns, 89 falls in column 0, 90 in column 1, and 250 in
// column 1 as well.
int PlanGeometry::column(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - z0) / kPlanColumnLength)), 0, columns - 1);
}

std::pair<int, int> PlanGeometry::pixel(float x, float z) const {
    const int c = column(z);
    const float fx = columnLeft + c * columnStride + (x - x0) * kPlanPixelsPerUnit;
    // Rows grow downwards while z grows upwards, hence the subtraction. With top 44 and a column
    // height of 1000, a point 25 units above the column's foot lands on row 44 + 1000 - 250 = 794.
    // Nothing is clamped here, so an x outside x0..x1 gives a pixel beside the ground.
    const float fz = top + columnHeight - (z - (z0 + c * kPlanColumnLength)) * kPlanPixelsPerUnit;
    return {static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fz))};
}

PlanGeometry planGeometry(const LevelPlan& plan) {
    PlanGeometry g;
    // Starting values for a plan with few or no shapes: at least ten units of width, and a z range
    // that is not empty.
    float x0 = -5, x1 = 5, z0 = plan.startZ, z1 = plan.startZ + 1;
    for (const PlanShape& s : plan.shapes) {
        x0 = std::min(x0, s.x0), x1 = std::max(x1, s.x1);
        z0 = std::min(z0, s.z0), z1 = std::max(z1, s.z1);
    }
    // Whatever stands far to a side is cut off rather than shrinking the track.
    g.x0 = std::floor(std::max(x0, -20.0f)) - 1;
    g.x1 = std::ceil(std::min(x1, 20.0f)) + 1;
    // Rounding down to a ten puts the ruler's ticks on round numbers. A level from z 3 to 214
    // starts at 0, has its end rounded up to 220 and needs three columns, so z1 becomes 300.
    g.z0 = std::floor(z0 / 10) * 10;
    g.columns = std::max(1, static_cast<int>(std::ceil((std::ceil(z1 / 10) * 10 - g.z0) / kPlanColumnLength)));
    g.z1 = g.z0 + g.columns * kPlanColumnLength;
    g.top = kTitle;
    g.columnHeight = static_cast<int>(kPlanColumnLength * kPlanPixelsPerUnit);
    g.columnLeft = kMargin + kRuler;
    // The stride covers one ground with the ruler to its left and the gap to its right. Ground
    // from -6 to 6 is 120 pixels wide and gives 44 + 120 + 18 = 182; three such columns make a
    // picture 16 + 546 + 250 = 812 wide.
    g.columnStride = kRuler + static_cast<int>((g.x1 - g.x0) * kPlanPixelsPerUnit) + kGap;
    g.width = kMargin + g.columns * g.columnStride + kLegend;
    g.height = g.top + g.columnHeight + kFoot;
    return g;
}

engine::Image8 drawPlan(const LevelPlan& plan, const std::vector<engine::Vector2>& path, const std::string& pathPlayer,
                        const std::vector<PlanMarks>& marks, const engine::Font& font) {
    // Later drawing covers earlier, so the order below matters: lawn, shapes, start line, path,
    // marks, finish line, rulers, and last the title and legend outside the ground.
    const PlanGeometry g = planGeometry(plan);
    Canvas c(g.width, g.height, kPaper);
    const float S = kPlanPixelsPerUnit;
    const int groundW = static_cast<int>((g.x1 - g.x0) * S);
    auto columnX = [&](int col) { return static_cast<float>(g.columnLeft + col * g.columnStride); };
    // Unlike PlanGeometry::pixel this takes the column from the caller, so a z beyond that column
    // gives a row above or below it. The clip then cuts off what sticks out, which lets one shape
    // be drawn whole in several columns.
    auto rowOf = [&](int col, float z) { return g.top + g.columnHeight - (z - (g.z0 + col * kPlanColumnLength)) * S; };
    auto xOf = [&](int col, float x) { return columnX(col) + (x - g.x0) * S; };
    auto clipTo = [&](int col) { c.setClip(static_cast<int>(columnX(col)), g.top, static_cast<int>(columnX(col)) + groundW, g.top + g.columnHeight); };
    // Something that spans z0..z1 is drawn into every column it reaches.
    auto eachColumn = [&](float z0, float z1, auto draw) {
        // With z0 = 0, a road from z 80 to 230 is drawn in columns 0, 1 and 2, and each clip keeps
        // the part that belongs there.
        for (int col = g.column(z0); col <= g.column(z1); ++col) {
            clipTo(col);
            draw(col);
        }
        // The clip has to be lifted again, or labels and legend drawn later would be cut to the
        // last column.
        c.noClip();
    };

    for (int col = 0; col < g.columns; ++col) c.rect(columnX(col), g.top, columnX(col) + groundW, g.top + g.columnHeight, kLawn);
    for (const PlanShape& s : plan.shapes) {
        const Look* look = lookOf(s.kind);
        if (!look) continue;
        // Thin pieces keep a width that shows.
        float z0 = s.z0, z1 = s.z1;
        const float minDepth = s.kind == "gate" ? 0.8f : s.kind == "barrier" ? 0.6f : 0;
        // Grows the piece around its middle: a gate from z 20 to 20.2 becomes 19.7 to 20.5, which
        // is 8 pixels deep.
        if (z1 - z0 < minDepth) z0 = (s.z0 + s.z1 - minDepth) / 2, z1 = z0 + minDepth;
        eachColumn(z0, z1, [&](int col) {
            // The larger z is the upper edge on the picture, so top comes from z1 and bottom from
            // z0.
            const float x0 = xOf(col, s.x0), x1 = xOf(col, s.x1), top = rowOf(col, z1), bottom = rowOf(col, z0);
            if (s.kind == "pant") {
                // Loose pants get a dot of fixed size whatever their box, with a light rim to set
                // them off from the ground.
                c.disc((x0 + x1) / 2, (top + bottom) / 2, 4.5f, kPaper);
                c.disc((x0 + x1) / 2, (top + bottom) / 2, 3.5f, look->fill);
            } else if (s.kind == "platform") {
                // Drawn as a circle from its width in x; the depth of the box only sets the
                // centre.
                c.disc((x0 + x1) / 2, (top + bottom) / 2, (x1 - x0) / 2, look->fill);
            } else if (s.kind == "finish") {
                // At least six pixels high, grown around the middle, so that two rows of the
                // chequered pattern fit. The squares are six pixels wide, and the last one is cut
                // at x1.
                const float h = std::max(6.0f, bottom - top), y0 = (top + bottom - h) / 2;
                for (int i = 0; x0 + i * 6 < x1; ++i)
                    for (int j = 0; j < 2; ++j)
                        c.rect(x0 + i * 6, y0 + j * h / 2, std::min(x1, x0 + i * 6 + 6), y0 + (j + 1) * h / 2, (i + j) % 2 ? kInk : hex(0xffffff));
            } else if (s.kind == "barrier") {
                c.rect(x0, top, x1, bottom, look->fill);
                // Stripes four pixels wide, repeated after eight, with the last one cut at the
                // barrier's edge.
                for (float x = x0 + 2; x < x1; x += 8) c.rect(x, top, std::min(x + 4, x1), bottom, kInk);
                c.frame(x0, top, x1, bottom, kInk);
            } else if (s.kind == "gate") {
                c.rect(x0, top, x1, bottom, fromColour(s.colour));
                // The border lies one pixel outside the box, so it takes nothing from the gate's
                // paint.
                c.frame(x0 - 1, top - 1, x1 + 1, bottom + 1, kInk);
            } else {
                c.rect(x0, top, x1, bottom, look->fill);
                if (s.kind == "machine" || s.kind == "tower") c.frame(x0, top, x1, bottom, kInk);
            }
        });
    }

    // Start and finish across the columns they fall in, named beside the ground.
    auto acrossAt = [&](float z, const char* name, Rgba colour) {
        const int col = g.column(z);
        const float y = rowOf(col, z);
        // Dashes of four pixels with gaps of four. The name is set right-aligned just above them,
        // ending two pixels inside the ground's right edge.
        for (float x = columnX(col); x < columnX(col) + groundW; x += 8) c.rect(x, y - 1, x + 4, y + 1, colour);
        c.text(font, name, columnX(col) + groundW - 2, y - 4, 12, colour, 2);
    };
    acrossAt(plan.startZ, "start", kInk);

    // The path: a light casing under a dark line, readable over every ground.
    const Rgba pathColour = fromColour(playerColour(pathPlayer));
    // The whole casing is drawn before the dark line. In a single pass the casing of one segment
    // would cover the end of the line before it. With fewer than two points nothing is drawn.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < path.size(); ++i) {
            const engine::Vector2 a = path[i - 1], b = path[i];
            // The path stores z in y. A segment that crosses a column boundary is drawn in both
            // columns and clipped in each.
            eachColumn(std::min(a.y, b.y), std::max(a.y, b.y), [&](int col) {
                c.line(xOf(col, a.x), rowOf(col, a.y), xOf(col, b.x), rowOf(col, b.y), pass ? 2.0f : 5.0f,
                       pass ? pathColour : hex(0xffffff, 200));
            });
        }

    // The marks: a dot where pants were blasted off, a triangle where they fell, a cross where the run was lost.
    // The last player's first, so that the better players' marks (fewer, and the ones that tell the most) stay on top.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        const PlanMarks& m = *it;
        const Rgba colour = fromColour(playerColour(m.player));
        for (const PlanMark& mark : m.marks) {
            const int col = g.column(mark.z);
            clipTo(col);
            const float x = xOf(col, mark.x), y = rowOf(col, mark.z);
            // The root keeps large losses from swamping the picture: 1 pant gives a radius of 4, 4
            // pants give 5 and 9 give 6. A count below 1 is treated as 1.
            const float r = 3.0f + std::sqrt(static_cast<float>(std::max(mark.pants, 1)));
            if (mark.cause == "failed") {
                // Both white strokes come before the coloured ones, otherwise the second white
                // stroke would cut through the first coloured one.
                c.line(x - 6, y - 6, x + 6, y + 6, 5, hex(0xffffff));
                c.line(x - 6, y + 6, x + 6, y - 6, 5, hex(0xffffff));
                c.line(x - 6, y - 6, x + 6, y + 6, 3, colour);
                c.line(x - 6, y + 6, x + 6, y - 6, 3, colour);
            } else if (mark.cause == "drop") {
                c.triangle(x, y, r + 1.5f, hex(0xffffff));
                c.triangle(x, y, r, Rgba{colour.r, colour.g, colour.b, 220});
            } else {
                // Takes "barrier" and any other cause that has no branch of its own.
                c.disc(x, y, r + 1, hex(0xffffff));
                c.disc(x, y, r, Rgba{colour.r, colour.g, colour.b, 220});
            }
            c.noClip();
        }
    }
    // Drawn after the path and the marks so that neither hides it.
    if (plan.finishZ) acrossAt(*plan.finishZ, "finish", hex(0xb00020));

    // The ruler of z beside each column: a tick every 10, a label every 20 (and at the foot).
    for (int col = 0; col < g.columns; ++col) {
        const float left = columnX(col);
        c.frame(left - 1, g.top - 1, left + groundW + 1, g.top + g.columnHeight + 1, kGrid);
        // Both ends are included, so the z at the top of one column appears again at the foot of
        // the next.
        for (int i = 0; i <= static_cast<int>(kPlanColumnLength / 10); ++i) {
            const float z = g.z0 + col * kPlanColumnLength + i * 10, y = rowOf(col, z);
            // Rounded to an integer first, because the remainder needs whole numbers. Multiples of
            // 50 get the longer, thicker tick.
            const bool major = static_cast<int>(std::lround(z)) % 50 == 0;
            c.rect(left - (major ? 10 : 6), y - (major ? 1 : 0.5f), left, y + (major ? 1 : 0.5f), kInk);
            // A column whose foot is at z 10 is labelled 10 there because i is 0, and then 20, 40
            // and so on.
            if (static_cast<int>(std::lround(z)) % 20 == 0 || i == 0)
                c.text(font, std::to_string(static_cast<int>(std::lround(z))), left - 12, y + 4, 12, kInk, 2);
        }
    }

    // The title and the legend.
    std::string title = "Level " + std::to_string(plan.level) + (plan.track.empty() ? "" : " - " + plan.track);
    c.text(font, title, kMargin, 28, 20, kInk);
    c.text(font, "z up each column, columns left to right; x as the player sees it", kMargin + font.measure(title, 20) + 16, 28, 12, kGrid);
    // The legend begins where a further column's ruler would. From here on ly is the running
    // height, and each entry moves it down by its own spacing.
    float lx = static_cast<float>(kMargin + g.columns * g.columnStride), ly = g.top + 10.0f;
    for (const Look& look : kLooks) {
        // Kinds that do not occur in this plan get no entry.
        if (std::none_of(plan.shapes.begin(), plan.shapes.end(), [&](const PlanShape& s) { return s.kind == look.kind; })) continue;
        if (std::string(look.kind) == "pant") c.disc(lx + 9, ly + 6, 3.5f, look.fill);
        else c.rect(lx, ly, lx + 18, ly + 12, std::string(look.kind) == "gate" ? hex(0xe8262e) : look.fill);
        if (std::string(look.kind) == "barrier" || std::string(look.kind) == "gate") c.frame(lx, ly, lx + 18, ly + 12, kInk);
        c.text(font, look.name, lx + 26, ly + 11, 12, kInk);
        ly += 20;
    }
    ly += 12;
    if (!path.empty()) {
        // Same widths and colours as the path on the ground, so the sample matches it.
        c.line(lx, ly + 6, lx + 18, ly + 6, 5, hex(0xffffff, 200));
        c.line(lx, ly + 6, lx + 18, ly + 6, 2, pathColour);
        c.text(font, "path of the lead pant, " + pathPlayer, lx + 26, ly + 11, 12, kInk);
        ly += 20;
    }
    if (!marks.empty()) {
        ly += 12;
        c.text(font, "where pants were lost:", lx, ly + 11, 12, kInk);
        ly += 18;
        // The three signs are shown in ink, because their colour stands for the player model and
        // is explained in the list below them.
        c.disc(lx + 9, ly + 6, 4, kInk);
        c.text(font, "blasted off by a barrier", lx + 26, ly + 11, 12, kInk);
        ly += 18;
        c.triangle(lx + 9, ly + 5, 5, kInk);
        c.text(font, "fell through a drop", lx + 26, ly + 11, 12, kInk);
        ly += 18;
        c.line(lx + 4, ly + 1, lx + 14, ly + 11, 3, kInk);
        c.line(lx + 4, ly + 11, lx + 14, ly + 1, 3, kInk);
        c.text(font, "the last pant went: run lost", lx + 26, ly + 11, 12, kInk);
        ly += 18;
        c.text(font, "(bigger: more pants at once)", lx + 26, ly + 11, 11, kGrid);
        ly += 26;
        for (const PlanMarks& m : marks) {
            int losses = 0, lost = 0;
            // Counts marks, not pants: a run with a drop that took 3 pants, a barrier that took 1
            // and a final "failed" mark adds 2 losses and 1 lost.
            for (const PlanMark& mark : m.marks) mark.cause == "failed" ? ++lost : ++losses;
            c.disc(lx + 9, ly + 6, 6, fromColour(playerColour(m.player)));
            c.text(font, m.player + ": " + std::to_string(m.runs) + " runs, " + std::to_string(losses) + " losses, " + std::to_string(lost) + " lost",
                   lx + 26, ly + 11, 12, kInk);
            ly += 20;
        }
    }
    return c.image();
}

}  // namespace app
