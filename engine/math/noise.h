#pragma once
// One-dimensional Perlin (gradient) noise for camera shake and other wobbles. Deterministic: a fixed
// permutation table, no global state. perlin(x) is smooth, exactly 0 at every integer x, within
// [-1, 1], and repeats only every 256 units.
namespace engine {

float perlin(float x);

}  // namespace engine
