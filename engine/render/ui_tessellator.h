#pragma once
// The UI draw list turned into triangles: canvases' images (with soft rounded corners where they are
// plain panels) and labels (glyph quads with a soft shadow) become vertices, and runs of vertices that
// sample one texture become batches. Plain C++: the GL renderer uploads the mesh and draws a call per
// batch; tests tessellate without a context.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector.h"
#include "engine/render/font.h"

namespace engine {

class Canvas;

struct UiVertex {
    float x, y, z, u, v, r, g, b, a;
    // Rounded rectangles: the point relative to the rectangle's centre, its half size and corner
    // radius, in the element's units (radius 0: square corners).
    float lx = 0, ly = 0, hx = 0, hy = 0, radius = 0;
};

// `count` vertices from `first` (whole triangles), drawn with one texture; an alpha-only texture
// (the font's atlas) gives the vertices' colour its coverage.
struct UiBatch {
    uint32_t texture = 0;
    bool alphaOnly = false;
    uint32_t first = 0, count = 0;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    void clear() {
        vertices.clear();
        batches.clear();
    }
};

// The textures the UI samples, named as the drawing side names them (the tessellator only compares
// the names).
class UiTextures {
public:
    virtual ~UiTextures() = default;
    virtual uint32_t white() = 0;
    virtual uint32_t fontAtlas(const Font& font) = 0;
    // An image file of the assets; white when it cannot be read.
    virtual uint32_t image(const std::string& file) = 0;
};

class UiTessellator {
public:
    explicit UiTessellator(UiTextures& textures) : textures_(textures) {}

    // Screen-space canvases, in painter's order: a new batch wherever the texture changes. Appends
    // to `out`; labels are laid out in `font`.
    void screen(const std::vector<Canvas*>& canvases, const Font& font, UiMesh& out);
    // World-space canvases (labels, trail sprites): gathered by texture whatever their number, one
    // batch each: plain shapes first, then images, then text on top.
    void world(const std::vector<Canvas*>& canvases, const Font& font, UiMesh& out);

private:
    void canvas(const Canvas& canvas);
    void use(uint32_t texture, bool alphaOnly);
    void close();
    void quad(const Matrix4& m, Vector2 min, Vector2 max, Vector2 uv0, Vector2 uv1, Color c, float radius = 0);

    UiTextures& textures_;
    const Font* font_ = nullptr;
    UiMesh* out_ = nullptr;
    bool byTexture_ = false;
    UiBatch open_;                    // the texture of the vertices being made
    std::vector<UiVertex> pending_;   // made since it was chosen
    std::vector<GlyphQuad> glyphs_;
    // By texture: the vertices of each (texture, alpha-only) in the order first met.
    std::vector<std::pair<UiBatch, std::vector<UiVertex>>> buckets_;
};

}  // namespace engine
