// Money and counters add in 64 bits and stop at the 32-bit limits instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/math/mathf.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

TEST(AddSaturated, StopsAtEitherLimitAndIsExactInside) {
    const struct {
        int32_t a;
        int64_t b;
        int32_t sum;
    } cases[] = {
        {2147483640, 15, kMax},  // a banked total near the limit and the return bonus
        {kMax, 1, kMax},         {kMax, -1, kMax - 1},   {kMax - 1, 1, kMax},
        {kMin, -1, kMin},        {kMin + 3, -6, kMin},   {kMin, 1, kMin + 1},
        {0, kMax64, kMax},       {0, kMin64, kMin},      {kMin, kMax64, kMax},
        {kMax, kMin64, kMin},    {-9, 4, -5},            {100, -100, 0},
    };
    for (auto& c : cases) EXPECT_EQ(engine::addSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
