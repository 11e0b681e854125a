/*
 * Turns vectors into text and implements the quaternion and easing functions. Rotations are built
 * from an axis and an angle, combined by the quaternion product and read back by toEuler, which
 * relies on the same Y * X * Z order as fromEuler, so those two must change together. Nothing here
 * keeps state between calls.
 */
#include <cmath>
#include <cstdio>

#include "engine/math/easing.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

std::string toString(Vector2 v) {
    // snprintf cuts a text that does not fit and still terminates it, so components near 1e38 lose
    // characters instead of overrunning the buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

std::string toString(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // No axis, no turn: (0, 0, 0, cos) would not be a unit quaternion and would shrink what it turns.
    if (n.sqrLength() == 0) return identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::fromEuler(Vector3 e) {
    return angleAxis(e.y, Vector3::up()) * angleAxis(e.x, Vector3::right()) * angleAxis(e.z, Vector3::forward());
}

// fmod keeps the sign of its argument, so -90 needs the first correction to become 270. A tiny
// negative such as -1e-9 rounds to exactly 360 when 360 is added; the second correction turns that
// into 0.
static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Quaternion::toEuler() const {
    // Rotation matrix entries of R = Ry * Rx * Rz; m12 = -sin(x).
    float m12 = 2 * (y * z - w * x);
    float sx = -m12;
    float ex, ey, ez;
    // Near x = 90 the entries read in the other branch all shrink towards zero and give no usable
    // angles. Only y - z is left there, so (90, 30, 10) comes back as (90, 20, 0), the same
    // rotation.
    if (std::fabs(sx) >= 0.99999f) {
        // Gimbal lock: put all of the remaining turn into y.
        ex = std::copysign(kPi / 2, sx);
        float m20 = 2 * (x * z - w * y);
        float m00 = 1 - 2 * (y * y + z * z);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        float m02 = 2 * (x * z + w * y);
        float m22 = 1 - 2 * (x * x + y * y);
        float m10 = 2 * (x * y + w * z);
        float m11 = 1 - 2 * (x * x + z * z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quaternion Quaternion::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return {};
    return {x / l, y / l, z / l, w / l};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

float angleBetween(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the result just
    // past 1, where acos would give NaN.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    if (d > 1) d = 1;
    return 2 * std::acos(d) * kRad2Deg;
}

float evaluate(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::OutQuad: return -t * (t - 2);
    }
    return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
    if (name == "linear") return Ease::Linear;
    if (name == "outSine") return Ease::OutSine;
    if (name == "outQuad") return Ease::OutQuad;
    return std::nullopt;
}

}  // namespace engine
