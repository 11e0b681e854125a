// The log's in-memory sink stays bounded over a long run: the newest lines are kept in order, the
// totals count every line.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace {

TEST(LogTest, KeepsTheNewestLinesAndCountsThemAll) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    const size_t written = 5 * engine::Log::kKept + 123;
    for (size_t i = 0; i < written; ++i) {
        if (i % 10 == 0)
            engine::Log::warning("w" + std::to_string(i));
        else
            engine::Log::info("i" + std::to_string(i));
    }
    const auto& kept = engine::Log::entries();
    EXPECT_GE(kept.size(), engine::Log::kKept);
    EXPECT_LT(kept.size(), 2 * engine::Log::kKept) << "bounded";
    EXPECT_EQ(kept.back().text, "i" + std::to_string(written - 1)) << "the newest line is last";
    // The kept lines are the newest ones, in order, with none missing.
    const size_t first = written - kept.size();
    for (size_t k = 0; k < kept.size(); k += 997) {
        const size_t i = first + k;
        EXPECT_EQ(kept[k].text, (i % 10 == 0 ? "w" : "i") + std::to_string(i));
    }
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), (written + 9) / 10);
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Info), written - (written + 9) / 10);
    engine::Log::clear();
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(engine::Log::entries().empty());
}

}  // namespace
