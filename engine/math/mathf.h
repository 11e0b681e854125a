#pragma once
#include <algorithm>
#include <cmath>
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

// The frame the game's smoothing and per-frame steps were tuned at.
constexpr float kReferenceFrameTime = 1.0f / 60.0f;

// A per-frame smoothing `x = lerp(x, goal, dt * rate)`, tuned at 60 fps, made independent of the
// frame rate. Two things of the tuned motion are kept at every frame time: the share of a still gap
// closed per second (toward = 1 - (1 - f)^(dt * 60), f the 60 fps factor), and the lag behind a goal
// that moves steadily, which the plain exponential form would change with the frame time (a column
// chasing a drag would be stiffer at 30 fps and looser at 144). The second needs how far the goal
// moved this frame:
//     x = lerp(x, goal, toward) + carry * goalMoved
// At kReferenceFrameTime, toward is exactly clamp01(kReferenceFrameTime * rate) and carry is 0, so a
// 60 fps run moves bit for bit as the plain lerp did.
struct Smoothing {
    float toward = 0;
    float carry = 0;
    float step(float x, float goal, float goalMoved) const {
        const float eased = lerp(x, goal, toward);
        return carry == 0 ? eased : eased + carry * goalMoved;
    }
};

inline Smoothing smoothing(float rate, float dt) {
    // Computed in double so that 1 - (1 - f) gives f back bit for bit at the reference frame.
    const double f = clamp01(kReferenceFrameTime * rate);
    if (!(dt > 0) || !(f > 0)) return {};
    const double frames = static_cast<double>(dt) / static_cast<double>(kReferenceFrameTime);
    const double left = std::pow(1.0 - f, frames);  // share of a still gap left after this frame
    Smoothing s;
    s.toward = static_cast<float>(1.0 - left);
    // The steady lag of the tuned motion, (1 - f) / f reference frames of the goal's movement.
    if (frames != 1.0) s.carry = static_cast<float>(left - (1.0 - f) * (1.0 - left) / (f * frames));
    return s;
}

// A step tuned as "so much per frame at kReferenceFrameTime", scaled to this frame's time.
inline float perFrameStep(float stepPerReferenceFrame, float dt) {
    return stepPerReferenceFrame * (dt / kReferenceFrameTime);
}

// a + b in 64 bits, saturated at the 32-bit limits: money and counters stop at the edge of their range
// instead of wrapping (signed overflow is undefined).
constexpr int32_t addSaturated(int32_t a, int64_t b) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (b > hi - a) return static_cast<int32_t>(hi);
    if (b < lo - a) return static_cast<int32_t>(lo);
    return static_cast<int32_t>(a + b);
}

}  // namespace engine
