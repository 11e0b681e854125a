/*
 * Builds model and projection matrices and applies them to vectors. Translation, rotation, scaling
 * and orthographic start from the default identity and overwrite the entries they need,
 * perspective clears it first, and trs multiplies three of the others. Vectors pass through the
 * 4x4 product with w chosen as 1 for points and 0 for directions.
 */
#include "engine/math/matrix4.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

Matrix4 Matrix4::translation(Vector3 t) {
    Matrix4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::rotation(const Quaternion& q) {
    // Columns are the rotated axes, which keeps the matrix in step with Quaternion * Vector3.
    Matrix4 r;
    const Vector3 axes[3] = {q * Vector3{1, 0, 0}, q * Vector3{0, 1, 0}, q * Vector3{0, 0, 1}};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.at(row, c) = axes[c][row];
    return r;
}

Matrix4 Matrix4::scaling(Vector3 s) {
    Matrix4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4 Matrix4::trs(Vector3 t, const Quaternion& q, Vector3 s) { return translation(t) * rotation(q) * scaling(s); }

Matrix4 Matrix4::perspective(float fovYDegrees, float aspect, float n, float f) {
    float cot = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Matrix4 r;
    // The identity's 1 at (3, 3) has to go, so that w comes out as -z alone.
    r.m.fill(0);
    r.at(0, 0) = cot / aspect;
    r.at(1, 1) = cot;
    // With n = 1 and f = 3 this entry is -2 and the next -3: z = -1 gives -1 over w = 1, and z =
    // -3 gives 3 over w = 3.
    r.at(2, 2) = (f + n) / (n - f);
    r.at(2, 3) = 2 * f * n / (n - f);
    r.at(3, 2) = -1;
    return r;
}

Matrix4 Matrix4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4 r;
    r.at(0, 0) = 2 / (rt - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    // The offsets centre the box: with l = 0 and rt = 800, x = 0 maps to -1 and x = 800 to 2 - 1 =
    // 1.
    r.at(0, 3) = -(rt + l) / (rt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row) out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // Under a perspective matrix w is -z, so a point at z = 0 divides by zero and comes out
    // non-finite.
    return Vector3{r.x, r.y, r.z} / r.w;
}

Vector3 Matrix4::multiplyVector(Vector3 v) const {
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

}  // namespace engine
