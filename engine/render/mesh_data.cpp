/*
 * Turns a primitive's name into vertices and triangle indices, computed afresh on each call and
 * returned by value. Flat faces come from addQuad, which gives each its own four vertices so that
 * edges stay hard; round shapes lay out a grid of vertices, then join neighbours with two
 * triangles per cell. A grid repeats its first column at the end, because the same point needs u =
 * 0 on one side of the seam and u = 1 on the other. Triangles are appended with indices counted
 * from the start of the mesh, so parts can be added one after another.
 */
#include "engine/render/mesh_data.h"

#include <array>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {


// A vector of zero length has no direction, so it becomes straight up instead of dividing by zero
// into NaN.
Vector3 normalized(Vector3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? v / l : Vector3{0, 1, 0};
}

// A flat quad from corner `o` along edges u and v (counter-clockwise seen from u x v).
void addQuad(MeshData& m, Vector3 o, Vector3 u, Vector3 v) {
    Vector3 n = normalized(cross(u, v));
    // Taken before the pushes, so that the indices count from this quad's first vertex: the second
    // face of a cube gets 4, 5, 6, 4, 6, 7.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({o, n, {0, 0}});
    m.vertices.push_back({o + u, n, {1, 0}});
    m.vertices.push_back({o + u + v, n, {1, 1}});
    m.vertices.push_back({o + v, n, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0});    // +z
    addQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0});   // -z
    addQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0});    // +x
    addQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0});   // -x
    addQuad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1});    // +y
    addQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1});   // -y
    return m;
}

// A wedge (ramp): a cube whose top slopes from full height at -z to nothing at +z.
MeshData wedge() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0});                   // back wall (-z)
    addQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1});                   // bottom
    // u runs down the slope from the top of the back wall and v across it; u x v is (0, 1, 1), so
    // the normal leans equally up and forward.
    addQuad(m, {-h, h, -h}, {0, -1, 1}, {1, 0, 0});                   // slope
    // The normal comes from the order of a, b, c, so they must wind counter-clockwise seen from
    // outside; the two calls below list their corners in mirrored order for this reason.
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c) {
        Vector3 n = normalized(cross(b - a, c - a));
        auto base = static_cast<uint32_t>(m.vertices.size());
        // Side faces: the image laid on z (u) and y (v).
        m.vertices.push_back({a, n, {a.z + h, a.y + h}});
        m.vertices.push_back({b, n, {b.z + h, b.y + h}});
        m.vertices.push_back({c, n, {c.z + h, c.y + h}});
        for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(base + i);
    };
    tri({h, -h, -h}, {h, h, -h}, {h, -h, h});
    tri({-h, -h, -h}, {-h, -h, h}, {-h, h, -h});
    return m;
}

MeshData sphere(int rings = 12, int segments = 20) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        // phi goes from 0 at the top pole to pi at the bottom, both included: 12 rings give 13
        // rows, and with 21 columns that makes 273 vertices.
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({n * 0.5f, n, {static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings)}});
        }
    }
    auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            // In the first row a and d both lie on the pole, in the last b and c do, so one
            // triangle of each such cell has no area.
            for (uint32_t i : {a, d, c, a, c, b}) m.indices.push_back(i);
        }
    return m;
}

// A capped tube around y from -0.5 to 0.5 of radius 0.5; topRadius 0 makes a cone.
MeshData cylinder(float topRadius = 0.5f, int segments = 20) {
    MeshData m;
    const float r0 = 0.5f, r1 = topRadius;
    // The side is 1 high, so the difference of radii is the tilt itself: a cone gives 0.5 and a
    // normal of about 0.89 outward and 0.45 up, a straight tube gives 0.
    float slope = (r0 - r1);  // normal tilts up as the side narrows
    for (int s = 0; s <= segments; ++s) {
        float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(t), sn = std::sin(t);
        Vector3 n = normalized({c, slope, sn});
        float u = static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{c * r0, -0.5f, sn * r0}, n, {u, 0}});
        m.vertices.push_back({{c * r1, 0.5f, sn * r1}, n, {u, 1}});
    }
    for (int s = 0; s < segments; ++s) {
        // Bottom and top vertices alternate, so column s holds 2s and 2s + 1, and the next column
        // 2s + 2 and 2s + 3.
        auto a = static_cast<uint32_t>(2 * s);
        for (uint32_t i : {a, a + 1, a + 3, a, a + 3, a + 2}) m.indices.push_back(i);
    }
    // A cap needs its own rim vertices: the side has some at the same positions, but their normals
    // point outward.
    auto cap = [&](float y, float r, Vector3 n) {
        if (r <= 0) return;
        auto centre = static_cast<uint32_t>(m.vertices.size());
        // Caps: the image laid flat on them, its middle at the centre.
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            m.vertices.push_back({{std::cos(t) * r, y, std::sin(t) * r}, n, {0.5f + std::cos(t) * 0.5f, 0.5f + std::sin(t) * 0.5f}});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + static_cast<uint32_t>(s);
            // The rim runs from +x towards +z, clockwise seen from above, so the upper cap takes
            // its points in reverse to face up.
            if (n.y > 0) {
                for (uint32_t i : {centre, a + 1, a}) m.indices.push_back(i);
            } else {
                for (uint32_t i : {centre, a, a + 1}) m.indices.push_back(i);
            }
        }
    };
    cap(0.5f, r1, {0, 1, 0});
    cap(-0.5f, r0, {0, -1, 0});
    return m;
}

// A capsule of height 2 and radius 0.5 along y, as a character body.
MeshData capsule(int rings = 8, int segments = 20) {
    MeshData m;
    // Two hemispheres joined: ring rows from the top pole to the bottom pole, the equator doubled.
    std::vector<std::pair<float, float>> rows;  // (y offset of the centre, phi)
    for (int r = 0; r <= rings; ++r) rows.push_back({0.5f, 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings)});
    // phi starts again at the equator with the centre 1 lower. The cells between the two equator
    // rows, 8 and 9 of the 18 with 8 rings, form the straight part.
    for (int r = 0; r <= rings; ++r)
        rows.push_back({-0.5f, 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings)});
    for (auto [cy, phi] : rows)
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            // Only the position is moved by cy, not the normal, so both equator rows point
            // straight out. Their v values come to 0.75 and 0.25.
            Vector3 p = n * 0.5f + Vector3{0, cy, 0};
            // v from the bottom pole (y = -1) to the top (y = 1).
            m.vertices.push_back({p, n, {static_cast<float>(s) / static_cast<float>(segments), (p.y + 1.0f) * 0.5f}});
        }
    auto at = [&](size_t r, int s) { return static_cast<uint32_t>(r * static_cast<size_t>(segments + 1) + static_cast<size_t>(s)); };
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            for (uint32_t i : {a, d, c, a, c, b}) m.indices.push_back(i);
        }
    return m;
}

// A ring in the xz plane of outer diameter 1.
MeshData torus(float tube = 0.12f, int rings = 24, int sides = 10) {
    MeshData m;
    // The centre line lies in by the tube's radius to keep the outer edge at 0.5: a tube of 0.12
    // gives 0.38.
    const float major = 0.5f - tube;
    for (int r = 0; r <= rings; ++r) {
        float u = 2 * kPi * static_cast<float>(r) / static_cast<float>(rings);
        Vector3 centre{std::cos(u) * major, 0, std::sin(u) * major};
        for (int s = 0; s <= sides; ++s) {
            float v = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            Vector3 n{std::cos(u) * std::cos(v), std::sin(v), std::sin(u) * std::cos(v)};
            m.vertices.push_back({centre + n * tube, n, {static_cast<float>(r) / static_cast<float>(rings), static_cast<float>(s) / static_cast<float>(sides)}});
        }
    }
    auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (sides + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            uint32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            // Here r goes round the ring and s round the tube, while the sphere's rows go down and
            // its columns round, so the winding is swapped to keep faces outward.
            for (uint32_t i : {a, c, b, a, d, c}) m.indices.push_back(i);
        }
    return m;
}

// Must match the branches of makePrimitive: a name listed only here would pass as known and give
// an empty mesh.
constexpr std::array<std::string_view, 10> kPrimitiveNames{"cube", "sphere", "plane", "quad", "cylinder",
                                                           "capsule", "cone", "torus", "ring", "wedge"};

}  // namespace

bool isPrimitiveName(std::string_view name) {
    for (auto p : kPrimitiveNames)
        if (p == name) return true;
    return false;
}

// The views point at string literals, so they outlive the returned vector.
std::vector<std::string_view> primitiveNames() { return {kPrimitiveNames.begin(), kPrimitiveNames.end()}; }

MeshData makePrimitive(std::string_view name, bool coarse) {
    // Halves the counts by integer division: a coarse sphere has 6 rings and 10 segments, a coarse
    // torus 12 and 5.
    const int d = coarse ? 2 : 1;
    if (name == "cube") return cube();
    if (name == "sphere") return sphere(12 / d, 20 / d);
    if (name == "plane") {
        MeshData m;
        // The z edge comes first because u x v must point up; with x first the plane would face
        // down.
        addQuad(m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0});
        return m;
    }
    if (name == "quad") {
        MeshData m;
        // Running u towards -x makes u x v point to -z.
        addQuad(m, {0.5f, -0.5f, 0}, {-1, 0, 0}, {0, 1, 0});
        return m;
    }
    if (name == "cylinder") return cylinder(0.5f, 20 / d);
    // A top radius of 0 closes the tube to a point and leaves out its upper cap.
    if (name == "cone") return cylinder(0, 20 / d);
    if (name == "capsule") return capsule(8 / d, 20 / d);
    if (name == "torus") return torus(0.12f, 24 / d, 10 / d);
    if (name == "ring") return torus(0.03f, 48 / d, 8 / d);
    if (name == "wedge") return wedge();
    return {};
}

}  // namespace engine
