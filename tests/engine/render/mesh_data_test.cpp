// The generated primitives, full and coarse: a coarse one (a model's small lamp) is the same shape with
// fewer vertices, and every mesh is whole (indices in range, triangles, unit normals).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/render/mesh_data.h"

namespace {

struct Box {
    engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Box boxOf(const engine::MeshData& m) {
    Box b;
    for (const auto& v : m.vertices) {
        b.lo = {std::min(b.lo.x, v.position.x), std::min(b.lo.y, v.position.y), std::min(b.lo.z, v.position.z)};
        b.hi = {std::max(b.hi.x, v.position.x), std::max(b.hi.y, v.position.y), std::max(b.hi.z, v.position.z)};
    }
    return b;
}

void expectWhole(const engine::MeshData& m) {
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z, 1.0f, 1e-4f);
}

TEST(Primitives, CoarseOnesAreTheSameShapeWithFewerVerticesWhereRound) {
    const std::set<std::string> round{"sphere", "cylinder", "capsule", "cone", "torus", "ring"};
    for (std::string_view name : engine::primitiveNames()) {
        SCOPED_TRACE(std::string(name));
        const engine::MeshData full = engine::makePrimitive(name), coarse = engine::makePrimitive(name, true);
        expectWhole(full);
        expectWhole(coarse);
        const Box a = boxOf(full), b = boxOf(coarse);
        // Half the segments still reach the shape's extremes on y and at angle 0 on x; a ring of
        // fewer segments may fall a little short elsewhere, never past the full one.
        EXPECT_NEAR(a.lo.y, b.lo.y, 1e-5f);
        EXPECT_NEAR(a.hi.y, b.hi.y, 1e-5f);
        EXPECT_NEAR(a.hi.x, b.hi.x, 1e-5f);
        EXPECT_LE(b.hi.z, a.hi.z + 1e-5f);
        if (round.count(std::string(name))) EXPECT_LT(coarse.vertices.size() * 2, full.vertices.size() + full.vertices.size() / 4);
        else EXPECT_EQ(coarse.vertices.size(), full.vertices.size());
    }
}

}  // namespace
