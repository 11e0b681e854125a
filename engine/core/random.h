#pragma once
// The one random generator of the game. Seeded once per run (--seed) so that a run can be replayed;
// the mapping from generator output to ranges is our own, so results do not depend on the library.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int32_t range(int32_t minInclusive, int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();

private:
    static std::mt19937_64& generator();
};

}  // namespace engine
