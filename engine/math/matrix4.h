#pragma once
// 4x4 matrices for the renderer: model, view and projection. Column-major, as OpenGL takes them
// (element (row, column) is m[column * 4 + row]); vectors are columns, so `a * b` applies b first.
#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 translation(Vector3 t);
    static Matrix4 rotation(const Quaternion& q);
    static Matrix4 scaling(Vector3 s);
    // translation * rotation * scaling: a transform's local-to-world matrix.
    static Matrix4 trs(Vector3 t, const Quaternion& q, Vector3 s);
    // OpenGL clip matrices (eye space looks down -z; depth maps to -1..1 from near to far).
    static Matrix4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);

    float at(int row, int column) const { return m[column * 4 + row]; }
    float& at(int row, int column) { return m[column * 4 + row]; }
    const float* data() const { return m.data(); }

    Matrix4 operator*(const Matrix4& o) const;
    Vector4 operator*(Vector4 v) const;
    // A point (w = 1), divided by the resulting w.
    Vector3 multiplyPoint(Vector3 p) const;
    // A direction (w = 0): no translation.
    Vector3 multiplyVector(Vector3 v) const;
};

}  // namespace engine
