#pragma once
#include "engine/math/vector.h"

namespace engine {

// Unit quaternion. Euler angles are degrees applied Z, then X, then Y (yaw last), so that
// fromEuler(x, y, z) == angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {}; }
    // A turn about `axis` (any length); a zero axis gives the identity.
    static Quaternion angleAxis(float degrees, Vector3 axis);
    static Quaternion fromEuler(Vector3 degrees);
    // Euler angles in degrees, each in [0, 360).
    Vector3 toEuler() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

// Angle in degrees between two rotations.
float angleBetween(const Quaternion& a, const Quaternion& b);

}  // namespace engine
