/*
 * Provides the vector arithmetic that the quaternion, matrix and physics code builds on. Operators
 * return new values, apart from the compound assignments and the mutable index, which change the
 * vector in place. Lengths feed normalized, distance and moveTowards, and the first and last of
 * these guard against dividing by a length near zero.
 */
#pragma once
// Small value types for positions, directions and screen points. Plain floats, no SIMD:
// the game moves a few thousand objects at most.
#include <cmath>
#include <string>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Compares components exactly, without a tolerance: results that differ by rounding are
    // unequal, and a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    // Forward is +z here, while the projection matrices look down -z in eye space.
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: 0 gives x, 1 gives y and any other index gives z.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    // A vector too short to have a usable direction gives exactly zero, not NaN.
    // Quaternion::angleAxis and BulletWorld::raycast depend on this when they test the result for
    // zero squared length.
    Vector3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vector3{};
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: cross(right, up) is forward, and cross(up, right) is
// -forward.
constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vector3 a, Vector3 b) { return (a - b).length(); }

// Moves `from` towards `to` by at most `maxDelta`, landing exactly on `to` when within reach.
inline Vector3 moveTowards(Vector3 from, Vector3 to, float maxDelta) {
    Vector3 d = to - from;
    float len = d.length();
    // The second test matters when maxDelta is negative: the first then fails even for coinciding
    // points, and the division below would be by zero. For separate points a negative maxDelta
    // moves away from the target.
    if (len <= maxDelta || len < 1e-12f) return to;
    return from + d / len * maxDelta;
}

// The engine's text forms of vectors, used in log lines: "(1.00, 2.00, 3.00)".
std::string toString(Vector2 v);
std::string toString(Vector3 v);

}  // namespace engine
