// Rotations built from an angle and an axis: unit length, also for the axes game code can hand in.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quaternion.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

float norm(Quaternion q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

TEST(Quaternion, AngleAxisIsAUnitTurnForAnyAxis) {
    struct Case {
        Vector3 axis;
        Vector3 turned;  // what (1, 0, 0) becomes after 90 degrees
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, -1}},
        {{0, 5, 0}, {0, 0, -1}},     // the length of the axis does not matter
        {{0, 0, -2e-6f}, {0, -1, 0}},  // nor does a short one
        {{0, 0, 0}, {1, 0, 0}},      // no axis: no turn
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::angleAxis(90, c.axis);
        EXPECT_NEAR(norm(q), 1.0f, 1e-6f) << engine::toString(c.axis);
        Vector3 v = q * Vector3{1, 0, 0};
        EXPECT_NEAR(v.x, c.turned.x, 1e-5f) << engine::toString(c.axis);
        EXPECT_NEAR(v.y, c.turned.y, 1e-5f) << engine::toString(c.axis);
        EXPECT_NEAR(v.z, c.turned.z, 1e-5f) << engine::toString(c.axis);
        // Composed with another turn, it stays a rotation: lengths are kept.
        Vector3 w = (q * Quaternion::angleAxis(30, {1, 0, 0})) * Vector3{0, 2, 0};
        EXPECT_NEAR(w.length(), 2.0f, 1e-5f) << engine::toString(c.axis);
    }
}

}  // namespace
