#include <gtest/gtest.h>

#include "engine/core/scene_object.h"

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
