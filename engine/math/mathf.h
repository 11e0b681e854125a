#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

constexpr float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Linear interpolation with the factor clamped to [0, 1], as game code expects of a per-frame lerp.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// a + b in 64 bits, saturated at the 32-bit limits: money and counters stop at the edge of their range
// instead of wrapping (signed overflow is undefined).
constexpr int32_t addSaturated(int32_t a, int64_t b) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (b > hi - a) return static_cast<int32_t>(hi);
    if (b < lo - a) return static_cast<int32_t>(lo);
    return static_cast<int32_t>(a + b);
}

}  // namespace engine
