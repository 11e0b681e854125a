/*
 * Turns canvases into textured triangles grouped in batches. For each object in draw order,
 * canvas() picks a texture with use() and adds rectangles with quad(); these gather in pending_
 * until the texture changes, when close() files them. On screen each run becomes a batch at once,
 * which keeps painter's order; in the world runs are merged by texture first. The font and output
 * pointers are set for one pass, so the helpers work only inside screen() or world().
 */
#include "engine/render/ui_tessellator.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/view_math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

Color clamp01(Color c) {
    auto cl = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {cl(c.r), cl(c.g), cl(c.b), cl(c.a)};
}

}  // namespace

// A panel, a label and another panel give three batches here, since a later panel may have to
// cover the label. Results are appended to `out`.
void UiTessellator::screen(const std::vector<Canvas*>& canvases, const Font& font, UiMesh& out) {
    font_ = &font;
    out_ = &out;
    byTexture_ = false;
    open_ = {textures_.white(), false, 0, 0};
    pending_.clear();
    for (const Canvas* c : canvases) canvas(*c);
    // The last run has no texture change after it to end it, so it is closed by hand.
    close();
    out_ = nullptr;
}

// Draws with one batch per texture, whatever the number of canvases: two panels with a label
// between them give two batches, not three. Draw order survives only within a texture.
void UiTessellator::world(const std::vector<Canvas*>& canvases, const Font& font, UiMesh& out) {
    font_ = &font;
    out_ = &out;
    byTexture_ = true;
    const uint32_t white = textures_.white();
    open_ = {white, false, 0, 0};
    pending_.clear();
    // Only the vertices go; the buckets stay with their storage for the next call, and those left
    // unused are skipped below.
    for (auto& b : buckets_) b.second.clear();
    for (const Canvas* c : canvases) canvas(*c);
    close();
    // Plain panels come first, then images, then text, so labels land on top of their backgrounds
    // although the order between textures was lost. The stable sort keeps buckets of equal rank in
    // their existing order.
    auto rank = [&](const UiBatch& b) { return b.alphaOnly ? 2 : b.texture == white ? 0 : 1; };
    std::stable_sort(buckets_.begin(), buckets_.end(), [&](auto& a, auto& b) { return rank(a.first) < rank(b.first); });
    for (auto& [key, verts] : buckets_) {
        if (verts.empty()) continue;
        out.batches.push_back({key.texture, key.alphaOnly, static_cast<uint32_t>(out.vertices.size()), static_cast<uint32_t>(verts.size())});
        out.vertices.insert(out.vertices.end(), verts.begin(), verts.end());
    }
    out_ = nullptr;
}

void UiTessellator::use(uint32_t texture, bool alphaOnly) {
    if (texture == open_.texture && alphaOnly == open_.alphaOnly) return;
    // The waiting vertices belong to the old texture, so they must be filed before open_ changes.
    close();
    open_.texture = texture;
    open_.alphaOnly = alphaOnly;
}

// Ends the run of vertices of the current texture: a batch of its own in painter's order, or added
// to its texture's bucket.
void UiTessellator::close() {
    // Switching textures without drawing anything leaves no empty batch behind.
    if (pending_.empty()) return;
    if (byTexture_) {
        auto it = std::find_if(buckets_.begin(), buckets_.end(), [&](auto& b) {
            return b.first.texture == open_.texture && b.first.alphaOnly == open_.alphaOnly;
        });
        if (it == buckets_.end()) {
            buckets_.push_back({open_, {}});
            it = buckets_.end() - 1;
        }
        it->second.insert(it->second.end(), pending_.begin(), pending_.end());
    } else {
        // The batch is recorded before its vertices are appended, because the current vertex count
        // is its first index.
        out_->batches.push_back({open_.texture, open_.alphaOnly, static_cast<uint32_t>(out_->vertices.size()),
                                 static_cast<uint32_t>(pending_.size())});
        out_->vertices.insert(out_->vertices.end(), pending_.begin(), pending_.end());
    }
    pending_.clear();
}

// Each vertex also carries its offset from the rectangle's centre, the half size and the radius,
// from which the rounded corners can be worked out at any point between. A 200x40 rectangle has
// half size (100, 20) and offsets from (-100, -20) to (100, 20).
void UiTessellator::quad(const Matrix4& m, Vector2 min, Vector2 max, Vector2 uv0, Vector2 uv1, Color c, float radius) {
    Vector3 p[4] = {m.multiplyPoint({min.x, min.y, 0}), m.multiplyPoint({max.x, min.y, 0}), m.multiplyPoint({max.x, max.y, 0}),
                    m.multiplyPoint({min.x, max.y, 0})};
    Vector2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    Vector2 half = (max - min) * 0.5f;
    Vector2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    Color k = clamp01(c);
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
    // without an index list.
    for (int i : {0, 1, 2, 0, 2, 3})
        pending_.push_back({p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, k.r, k.g, k.b, k.a, local[i].x, local[i].y, half.x, half.y, radius});
}

void UiTessellator::canvas(const Canvas& canvas) {
    const Vector2 canvasSize = canvas.rect().size();
    forEachInDrawOrder(canvas, [&](SceneObject& o) {
        const UiRect* rect = o.getComponent<UiRect>();
        UiLocalRect r = rect ? rect->rect() : uiRectOf(o);
        // Objects with neither a UiRect nor a Canvas draw nothing; a canvas without a UiRect takes
        // the canvas's own rectangle.
        if (rect == nullptr && !o.getComponent<Canvas>()) return;
        if (const Canvas* c = o.getComponent<Canvas>(); c && !rect) r = c->rect();
        Matrix4 m = worldMatrix(o.transform());
        if (auto* img = o.getComponent<Image>(); img && img->enabled()) {
            Color c = img->color();
            const Sprite* s = img->sprite.get();
            if (s) c = {c.r * s->color.r, c.g * s->color.g, c.b * s->color.b, c.a * s->color.a};
            // Invisible images are dropped before use(), so they do not split a run of another
            // texture.
            if (c.a > 0.001f) {
                use(s && !s->image.empty() ? textures_.image(s->image) : textures_.white(), false);
                // Plain panels, bars, badges and buttons get soft rounded corners; backgrounds that
                // cover the whole canvas stay square to its edges.
                Vector2 size = r.size();
                bool covers = size.x >= canvasSize.x * 0.95f && size.y >= canvasSize.y * 0.95f;
                // A quarter of the shorter side, at most 28: a 200x40 button gets 10, a 300x200
                // panel gets 28.
                float radius = (s && !s->image.empty()) || covers ? 0 : std::min(28.0f, 0.25f * std::min(size.x, size.y));
                quad(m, r.min, r.max, {0, 0}, {1, 1}, c, radius);
            }
        }
        // Text comes after the image, so an object with both shows its label over its picture.
        if (auto* text = o.getComponent<Text>(); text && text->enabled() && font_->valid() && !text->text().empty()) {
            Color c = text->color();
            if (c.a > 0.001f) {
                use(textures_.fontAtlas(*font_), true);
                glyphs_.clear();
                float size = layoutLabel(*font_, *text, r, glyphs_);
                // A soft drop shadow keeps labels readable over any background.
                float off = std::max(1.0f, size * 0.045f);
                // The shadow fades with the text: at alpha 0.5 it has 0.175. A size of 40 shifts
                // it by 0.9 in x and -1.8 in y.
                Color shadow{0, 0, 0, 0.35f * std::clamp(c.a, 0.0f, 1.0f)};
                for (const GlyphQuad& q : glyphs_)
                    quad(m, q.min + Vector2{off * 0.5f, -off}, q.max + Vector2{off * 0.5f, -off}, q.uvMin, q.uvMax, shadow);
                // A second pass over the glyphs, so that no letter's shadow falls on its
                // neighbour.
                for (const GlyphQuad& q : glyphs_) quad(m, q.min, q.max, q.uvMin, q.uvMax, c);
            }
        }
    });
}

}  // namespace engine
