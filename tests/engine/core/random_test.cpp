/*
 * Checks the bounds and repeatability of the random source and the order in which a data directory
 * is chosen. The random tests seed the shared generator first, so their draws repeat from run to
 * run. The directory test works through the process's environment variables, removing one to reach
 * the next fallback.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/random.h"
#include "engine/io/data_dir.h"

namespace {

TEST(RandomTest, IntegerRangesExcludeTheTopFloatRangesIncludeBothEnds) {
    engine::Random::seed(3);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 4000; ++i) {
        int v = engine::Random::range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        // The two asserts above keep the index within 0 to 3.
        ++seen[v - 3];
    }
    // 4000 draws over four values give about 1000 each, so 800 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 800);
    EXPECT_EQ(engine::Random::range(5, 5), 5) << "an empty range gives its bottom";
    for (int i = 0; i < 1000; ++i) {
        float f = engine::Random::range(-1.5f, 1.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 1.5f);
    }
}

TEST(RandomTest, SameSeedSameSequence) {
    engine::Random::seed(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(engine::Random::range(0, 1000));
    engine::Random::seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::Random::range(0, 1000), a[i]);
}

TEST(DataDirTest, ExplicitThenXdgThenHome) {
    // Copied into strings, since a pointer from getenv may not survive the setenv calls below.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(engine::resolveDataDirectory(std::filesystem::path("/explicit")), "/explicit");
    EXPECT_EQ(engine::resolveDataDirectory(std::nullopt), "/xdg/indigo-run");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::resolveDataDirectory(std::nullopt), "/home/player/.local/share/indigo-run");
    if (!oldXdg.empty()) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
