#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/math/matrix4.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerAnglesReadBackAsWritten) {
    SceneObject o("O");
    for (Vector3 e : {Vector3{40.665f, -270, -4.588f}, Vector3{0, -5, 0}, Vector3{-90, 0, 0}, Vector3{0, 450, 0}}) {
        o.transform().setLocalEulerAngles(e);
        EXPECT_EQ(o.transform().localEulerAngles(), e);
        EXPECT_EQ(o.transform().eulerAngles(), e);
    }
    // Changed another way, the angles come from the rotation, in [0, 360).
    o.transform().setLocalRotation(engine::Quaternion::fromEuler({10, 20, 30}));
    expectNear(o.transform().localEulerAngles(), {10, 20, 30});
    o.transform().setLocalRotation(engine::Quaternion::fromEuler({0, -90, 0}));
    expectNear(o.transform().localEulerAngles(), {0, 270, 0});
}

TEST(TransformTest, EulerOrderIsZThenXThenY) {
    auto q = engine::Quaternion::fromEuler({90, 90, 0});
    // X first turns forward to down, then Y keeps it down.
    expectNear(q * Vector3::forward(), {0, -1, 0});
    auto r = engine::Quaternion::fromEuler({0, 90, 90});
    // Z turns right to up, then Y leaves up as up.
    expectNear(r * Vector3::right(), {0, 1, 0});
}

TEST(TransformTest, WorldPoseFollowsParentsAndSetParentKeepsOrMoves) {
    SceneObject root("Root"), child("Child");
    root.transform().setLocalPosition({10, 0, 0});
    root.transform().setLocalEulerAngles({0, 90, 0});
    root.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    ASSERT_TRUE(child.transform().setParent(&root.transform(), false));
    expectNear(child.transform().position(), {12, 0, 0});
    uint64_t stamp = child.transform().changeStamp();
    root.transform().setLocalPosition({0, 0, 0});
    EXPECT_NE(child.transform().changeStamp(), stamp) << "a parent's move is a change of the child";
    expectNear(child.transform().position(), {2, 0, 0});

    ASSERT_TRUE(child.transform().setParent(nullptr, true));
    expectNear(child.transform().position(), {2, 0, 0});
    expectNear(child.transform().localScale(), {2, 2, 2});
    ASSERT_TRUE(child.transform().setParent(&root.transform(), true));
    expectNear(child.transform().localPosition(), {0, 0, 1});
    EXPECT_FALSE(root.transform().setParent(&child.transform(), true)) << "no cycles";
    child.transform().setPosition({5, 5, 5});
    expectNear(child.transform().position(), {5, 5, 5});
}

// Positions under a rotated child of a non-uniformly scaled parent: the chain shears, so rotation
// times the product of scales is not the map. The reference is the product of the TRS matrices.
TEST(TransformTest, ConversionsAreExactUnderRotatedChildrenOfNonUniformScales) {
    SceneObject g("G"), p("P"), c("C"), loose("Loose");
    g.transform().setLocalEulerAngles({0, 30, 0});
    g.transform().setLocalScale({2, 1, 1});
    p.transform().setParent(&g.transform(), false);
    p.transform().setLocalPosition({1, 2, 3});
    p.transform().setLocalEulerAngles({0, 90, 0});
    p.transform().setLocalScale({1, 3, 1});
    c.transform().setParent(&p.transform(), false);
    c.transform().setLocalPosition({1, 0.5f, 2});
    c.transform().setLocalEulerAngles({10, 20, 30});
    c.transform().setLocalScale({1, 1, 2});
    auto trs = [](const engine::Transform& t) {
        return engine::Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
    };
    engine::Matrix4 m = trs(g.transform()) * trs(p.transform()) * trs(c.transform());
    expectNear(c.transform().position(), m.multiplyPoint({0, 0, 0}));
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 0, 1}, Vector3{-2, 3, 0.5f}}) {
        expectNear(c.transform().transformPoint(v), m.multiplyPoint(v));
        expectNear(c.transform().inverseTransformPoint(m.multiplyPoint(v)), v);
    }
    c.transform().setPosition({4, -1, 7});
    expectNear(c.transform().position(), {4, -1, 7});

    // Re-parenting with keepWorldPosition keeps the world position through the sheared chain.
    loose.transform().setLocalPosition({-3, 1, 5});
    ASSERT_TRUE(loose.transform().setParent(&c.transform(), true));
    expectNear(loose.transform().position(), {-3, 1, 5});
    ASSERT_TRUE(loose.transform().setParent(nullptr, true));
    expectNear(loose.transform().position(), {-3, 1, 5});

    // P's own x axis lies along G's z (scale 1) and its z axis along G's x (scale 2).
    expectNear(p.transform().lossyScale(), {1, 3, 2});
    // Uniform or unrotated chains keep the exact product.
    SceneObject u("U"), k("K");
    u.transform().setLocalScale({2, 2, 2});
    k.transform().setParent(&u.transform(), false);
    k.transform().setLocalEulerAngles({0, 37, 0});
    k.transform().setLocalScale({1, 3, 0.5f});
    EXPECT_EQ(k.transform().lossyScale(), (Vector3{2, 6, 1}));
}

TEST(TransformTest, ChangeStampReachesEveryDescendant) {
    SceneObject r("R"), c("C"), g("G");
    c.transform().setParent(&r.transform(), false);
    g.transform().setParent(&c.transform(), false);
    // Nobody has read the world pose yet: every transform is still dirty when the root moves.
    uint64_t before = g.transform().changeStamp();
    r.transform().setLocalPosition({0, 5, 0});
    EXPECT_NE(g.transform().changeStamp(), before);
    before = g.transform().changeStamp();
    c.transform().setParent(nullptr, false);
    EXPECT_NE(g.transform().changeStamp(), before) << "a re-parent above is a change too";
    before = g.transform().changeStamp();
    (void)g.transform().position();
    EXPECT_EQ(g.transform().changeStamp(), before) << "reading does not change it";
}

TEST(TransformTest, ChildrenKeepTheirOrderAsSiblingsLeave) {
    // Leaving children take their place with them (in constant time); those left keep their order.
    SceneObject parent("P");
    std::vector<std::unique_ptr<SceneObject>> kids;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(std::make_unique<SceneObject>(std::to_string(i)));
        kids.back()->transform().setParent(&parent.transform(), false);
    }
    kids[0]->transform().setParent(nullptr);
    kids[3].reset();
    kids[5]->transform().setParent(nullptr);
    ASSERT_EQ(parent.transform().childCount(), 3u);
    std::vector<std::string> names;
    for (size_t i = 0; i < parent.childCount(); ++i) names.push_back(parent.child(i)->name());
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(kids[4]->transform().siblingIndex(), 2u);
    kids[0]->transform().setParent(&parent.transform(), false);
    EXPECT_EQ(kids[0]->transform().siblingIndex(), 3u);
    EXPECT_EQ(parent.transform().children().back(), &kids[0]->transform());
}

TEST(RefTest, ReadsEmptyOnceItsTargetIsGoneEvenWhenTheSlotIsReused) {
    auto a = std::make_unique<SceneObject>("A");
    engine::Ref<SceneObject> ref(a.get());
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->name(), "A");
    a.reset();
    EXPECT_FALSE(ref);
    auto b = std::make_unique<SceneObject>("B");  // likely takes the freed slot
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref == engine::Ref<SceneObject>());
}

}  // namespace
