#pragma once
#include <algorithm>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

constexpr float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Linear interpolation with the factor clamped to [0, 1], as game code expects of a per-frame lerp.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
