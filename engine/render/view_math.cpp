/*
 * Converts a transform to a matrix and a view-projection matrix to six inward-facing planes,
 * against which spheres are tested.
 */
#include "engine/render/view_math.h"

#include <cmath>
#include <span>

#include "engine/core/transform.h"

namespace engine {

Matrix4 worldMatrix(const Transform& t) {
    // The images of the origin and the three unit points give the columns; subtracting the
    // origin's image leaves each axis with its scale and shear.
    Vector3 o = t.transformPoint({0, 0, 0});
    Vector3 ax = t.transformPoint({1, 0, 0}) - o, ay = t.transformPoint({0, 1, 0}) - o, az = t.transformPoint({0, 0, 1}) - o;
    Matrix4 m;
    m.at(0, 0) = ax.x, m.at(1, 0) = ax.y, m.at(2, 0) = ax.z;
    m.at(0, 1) = ay.x, m.at(1, 1) = ay.y, m.at(2, 1) = ay.z;
    m.at(0, 2) = az.x, m.at(1, 2) = az.y, m.at(2, 2) = az.z;
    m.at(0, 3) = o.x, m.at(1, 3) = o.y, m.at(2, 3) = o.z;
    return m;
}

void Frustum::fromMatrix(const Matrix4& vp) {
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float* p = planes[i * 2 + s];
            float sign = s == 0 ? 1.0f : -1.0f;
            // Clip space keeps -w <= x <= w, so row 3 plus row 0 is the left plane and row 3 minus
            // row 0 the right.
            for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(i, c);
            float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (l > 0)
                for (float& v : std::span<float>(p, 4)) v /= l;
        }
}

void Frustum::limitDistance(Vector3 eye, Vector3 forward, float distance) {
    float* p = planes[5];
    p[0] = -forward.x, p[1] = -forward.y, p[2] = -forward.z;
    // With distance 50 and a unit forward, a point 60 ahead of the eye scores 50 - 60 = -10,
    // outside.
    p[3] = forward.x * eye.x + forward.y * eye.y + forward.z * eye.z + distance;
}

bool Frustum::sphereVisible(Vector3 c, float r) const {
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

}  // namespace engine
