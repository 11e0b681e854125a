/*
 * All draws come from one shared generator, which starts from seed 1 until seed() is called, so
 * the order of calls decides what each caller gets.
 */
#include "engine/core/random.h"

namespace engine {

std::mt19937_64& Random::generator() {
    static std::mt19937_64 g{1};
    return g;
}

void Random::seed(uint64_t s) { generator().seed(s); }

int32_t Random::range(int32_t lo, int32_t hi) {
    // An empty range takes no draw and leaves the sequence where it was.
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection sampling keeps the distribution exactly uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // For a span of 10 the limit is UINT64_MAX - 5, a multiple of 10, so each remainder is equally
    // likely.
    do {
        r = generator()();
    } while (r >= limit);
    return static_cast<int32_t>(lo + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    uint64_t r = generator()() >> 40;
    return static_cast<float>(static_cast<double>(r) / static_cast<double>((1u << 24) - 1));
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace engine
