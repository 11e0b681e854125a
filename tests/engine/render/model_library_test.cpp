// Named models, their animator-driven limbs, and text layout: plain maths, no GL.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/display.h"
#include "engine/io/asset_database.h"
#include "engine/render/font.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model_library.h"

namespace {

using engine::Matrix4;
using engine::Vector3;

// Where a part's local point lands in the posed model.
Vector3 posed(const Matrix4& m, Vector3 p) { return m.multiplyPoint(p); }

// Each listed name is taken through the lookup and then through the primitive generator, so a part
// whose mesh name yields no indices fails with both names in the message. The ASSERT on m ends the
// test before a null model is read. The names of models and primitives must not overlap, and an
// unknown name gives nullptr.
TEST(ModelLibrary, EveryModelIsMadeOfRealPrimitives) {
    ASSERT_FALSE(engine::modelNames().empty());
    for (std::string_view name : engine::modelNames()) {
        const engine::Model* m = engine::findModel(name);
        ASSERT_TRUE(m) << name;
        EXPECT_FALSE(m->parts.empty()) << name;
        for (const auto& p : m->parts) EXPECT_FALSE(engine::makePrimitive(p.mesh).indices.empty()) << name << ": " << p.mesh;
        EXPECT_FALSE(engine::isPrimitiveName(name)) << "a model never hides a primitive";
    }
    EXPECT_EQ(engine::findModel("no-such-model"), nullptr);
}

TEST(ModelLibrary, JeansLegsSwingInOppositePhaseWhileRunningAndHangOtherwise) {
    const engine::Model& jeans = *engine::findModel("jeans");
    // The first part of each leg.
    size_t a = jeans.parts.size(), b = jeans.parts.size();
    // Walks backwards so that the last assignment to each index is the lowest match, the first
    // part with that motion. The test i-- > 0 compares before it decrements, so with 3 parts the
    // body sees 2, 1, 0 and the unsigned index never wraps inside it.
    for (size_t i = jeans.parts.size(); i-- > 0;) {
        if (jeans.parts[i].motion == engine::PartMotion::LegA) a = i;
        if (jeans.parts[i].motion == engine::PartMotion::LegB) b = i;
    }
    // Both indices start at the part count, which stands for "not found"; without these checks a
    // missing leg would index past the end of the poses.
    ASSERT_LT(a, jeans.parts.size());
    ASSERT_LT(b, jeans.parts.size());
    std::vector<Matrix4> rest, pose;
    // The pose with no state at time 0 is the baseline that the swings below are measured from.
    engine::poseModel(jeans, "", 0, rest);
    const Vector3 foot{0, -0.5f, 0};  // the hem of a leg in the leg's own unit box
    struct Case {
        const char* state;
        float time;
        float minSwing;  // how far the hem moves along z at least
        float maxSwing;
    };
    // A quarter of 1/2.4 s, about 0.104 s. The two run cases sample at one and at three quarters,
    // 0.104 s and 0.3125 s, which lie half of that span apart.
    const float quarter = 1.0f / (4 * 2.4f);
    // A state with a small upper bound may sway a little, but the empty state has bounds 0 and 0:
    // even at 5 s the legs must be exactly where the rest pose has them.
    const Case cases[] = {{"run", quarter, 0.15f, 1.0f}, {"run", 3 * quarter, 0.15f, 1.0f}, {"default", quarter, 0, 0.06f},
                          {"release", 0.4f, 0, 0.06f}, {"", 5.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time));
        engine::poseModel(jeans, c.state, c.time, pose);
        // Subtracting the rest position leaves only what the animation adds, whatever place the
        // leg has in the model.
        float dzA = posed(pose[a], foot).z - posed(rest[a], foot).z;
        float dzB = posed(pose[b], foot).z - posed(rest[b], foot).z;
        EXPECT_GE(std::fabs(dzA), c.minSwing);
        EXPECT_LE(std::fabs(dzA), c.maxSwing);
        // The product is negative only when the hems move to opposite sides. It is checked for the
        // running cases alone, since two legs at rest give 0 * 0, which is not below 0.
        if (c.minSwing > 0) {
            EXPECT_LT(dzA * dzB, 0) << "one foot forward, the other back";
        }
        // Parts that do not move keep their place.
        EXPECT_EQ(posed(pose[0], {}).y, posed(rest[0], {}).y);
    }
}

TEST(TextLayout, AlignsInItsRectangleAndWrapsWordsAtItsWidth) {
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    ASSERT_TRUE(font.valid()) << "the font ships under assets/fonts";
    engine::UiLocalRect rect{{-100, -50}, {100, 50}};
    // Returns the box around all glyph quads and their number. With no quads the box stays inside
    // out (1e9 to -1e9), so the callers that expect no glyphs read only the count.
    auto bounds = [&](std::string_view text, engine::TextAlignment al, float size) {
        std::vector<engine::GlyphQuad> q;
        engine::layoutText(font, text, size, rect, al, q);
        engine::UiLocalRect b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (auto& g : q) {
            b.min = {std::min(b.min.x, g.min.x), std::min(b.min.y, g.min.y)};
            b.max = {std::max(b.max.x, g.max.x), std::max(b.max.y, g.max.y)};
        }
        return std::pair{b, q.size()};
    };
    auto [ul, n1] = bounds("Hi", engine::TextAlignment::UpperLeft, 20);
    auto [lr, n2] = bounds("Hi", engine::TextAlignment::LowerRight, 20);
    auto [mc, n3] = bounds("Hi", engine::TextAlignment::MiddleCenter, 20);
    EXPECT_EQ(n1, 2u);
    // The rectangle has y upwards: text at the upper left ends near y = 50 and text at the lower
    // right starts near y = -50. The tolerances leave room for the gap between a glyph and the
    // edge it is aligned to.
    EXPECT_NEAR(ul.min.x, -100, 4);
    EXPECT_GT(ul.max.y, 30);
    EXPECT_NEAR(lr.max.x, 100, 4);
    EXPECT_LT(lr.min.y, -30);
    EXPECT_NEAR((mc.min.x + mc.max.x) / 2, 0, 3);
    EXPECT_NEAR((mc.min.y + mc.max.y) / 2, 0, 4);

    auto [oneLine, a] = bounds("money money", engine::TextAlignment::MiddleCenter, 20);
    auto [wrapped, b] = bounds("money money money money money", engine::TextAlignment::MiddleCenter, 20);
    EXPECT_LE(wrapped.max.x - wrapped.min.x, 200) << "long text wraps at the rectangle's width";
    // Both texts repeat the same word, so their lines have the same letter heights and only more
    // lines can make the second one over twice as tall.
    EXPECT_GT(wrapped.max.y - wrapped.min.y, (oneLine.max.y - oneLine.min.y) * 2);
    EXPECT_EQ(bounds("", engine::TextAlignment::MiddleCenter, 20).second, 0u);
    EXPECT_EQ(bounds("x", engine::TextAlignment::MiddleCenter, 0).second, 0u);
}

TEST(TextLayout, BestFitShrinksALabelIntoItsBoxButNotBelowItsSmallestSize) {
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    ASSERT_TRUE(font.valid());
    const engine::UiLocalRect box{{-100, -30}, {100, 30}};  // 200 x 60
    struct Case {
        const char* text;
        bool bestFit;
        float minSize;
        // Kept means the set size is used unchanged, Shrunk a smaller size that just fits, and
        // AtMinimum the label's smallest size even though the text still does not fit.
        enum { Kept, Shrunk, AtMinimum } expect;
    };
    const Case cases[] = {
        {"123", true, 10, Case::Kept},               // fits at its own size
        {"2147483647", false, 10, Case::Kept},       // too wide, but not asked to fit: overflows
        {"2147483647", true, 10, Case::Shrunk},      // a long number shrinks to the width
        {"Grab jeans and go", true, 10, Case::Shrunk},  // words wrap first; the lines must fit the height
        {"2147483647 2147483647 2147483647", true, 30, Case::AtMinimum},  // cannot fit above 30: stays at 30
    };
    for (const Case& c : cases) {
        engine::Text label;
        label.setText(c.text);
        label.setFontSize(48);
        label.bestFit = c.bestFit;
        label.minFontSize = c.minSize;
        std::vector<engine::GlyphQuad> quads;
        const float size = engine::layoutLabel(font, label, box, quads);
        EXPECT_FALSE(quads.empty()) << c.text;
        if (c.expect == Case::Kept) {
            EXPECT_EQ(size, 48) << c.text;
        }
        if (c.expect == Case::AtMinimum) {
            EXPECT_EQ(size, c.minSize) << c.text;
        }
        if (c.expect == Case::Shrunk) {
            EXPECT_LT(size, 48) << c.text;
            EXPECT_TRUE(engine::textFits(font, c.text, size, box)) << c.text;
            // Brackets the result from above: a returned size of 30 passes only if 30 fits and
            // 30.9 does not, so a search that stops too early fails here.
            EXPECT_FALSE(engine::textFits(font, c.text, size * 1.03f, box)) << c.text << ": the largest size that fits";
            engine::UiLocalRect ink{{1e9f, 1e9f}, {-1e9f, -1e9f}};
            for (auto& q : quads) {
                ink.min = {std::min(ink.min.x, q.min.x), std::min(ink.min.y, q.min.y)};
                ink.max = {std::max(ink.max.x, q.max.x), std::max(ink.max.y, q.max.y)};
            }
            // The quads themselves are measured too, so the result does not rest on textFits
            // alone. One unit of slack is allowed on each side.
            EXPECT_GE(ink.min.x, box.min.x - 1) << c.text;
            EXPECT_LE(ink.max.x, box.max.x + 1) << c.text;
            EXPECT_GE(ink.min.y, box.min.y - 1) << c.text;
            EXPECT_LE(ink.max.y, box.max.y + 1) << c.text;
        }
    }
}

TEST(FrameLimiter, KeepsTheBeatOfTheTargetRate) {
    engine::FrameLimiter l;
    EXPECT_DOUBLE_EQ(l.waitBefore(10.0, 50), 0) << "the first frame waits nothing";
    EXPECT_NEAR(l.waitBefore(10.005, 50), 0.015, 1e-9) << "a quick frame waits for the rest of its 20 ms";
    EXPECT_NEAR(l.waitBefore(10.05, 50), 0, 1e-9) << "a late frame does not wait";
    // The beat is counted from when frames were due, not from when they came. After 10.0 they are
    // due at 10.02, 10.04 and 10.06; the frame at 10.05 was late for 10.04, yet the next still
    // waits for 10.06 and not 10.07.
    EXPECT_NEAR(l.waitBefore(10.055, 50), 0.005, 1e-9) << "and the beat holds";
    // The frame due at 10.08 comes at 12.0. Keeping the old beat would let about 96 frames run
    // unpaced to catch up, so the beat starts again at 12.0 and the next frame is due at 12.02.
    EXPECT_NEAR(l.waitBefore(12.0, 50), 0, 1e-9) << "far behind: a new beat";
    EXPECT_NEAR(l.waitBefore(12.001, 50), 0.019, 1e-9);
    EXPECT_EQ(l.waitBefore(13.0, 0), 0) << "no target: unpaced";
    EXPECT_EQ(l.waitBefore(13.0, -1), 0);
}

}  // namespace
