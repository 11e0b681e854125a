// A session's records keep their newest entries and count them all: the storage stays bounded however
// long the session, and a reader that follows the record by number neither re-reads nor skips past
// what was dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/recent_list.h"

namespace {

TEST(RecentListTest, KeepsTheNewestEntriesInOrderWithinTheBoundAndCountsThemAll) {
    struct Case {
        size_t kept;
        int pushed;
    };
    for (const Case c : {Case{5, 0}, Case{5, 3}, Case{5, 10}, Case{5, 11}, Case{5, 37}, Case{1, 4}, Case{64, 1000}}) {
        SCOPED_TRACE("kept " + std::to_string(c.kept) + ", pushed " + std::to_string(c.pushed));
        engine::RecentList<int> list(c.kept);
        size_t mostHeld = 0;
        for (int i = 0; i < c.pushed; ++i) {
            list.push_back(i);
            mostHeld = std::max(mostHeld, list.capacity());
        }
        const auto pushed = static_cast<size_t>(c.pushed);
        EXPECT_EQ(list.total(), pushed);
        EXPECT_EQ(list.size(), std::min(pushed, c.kept));
        EXPECT_LE(mostHeld, c.kept) << "the storage never grows past the bound";
        EXPECT_EQ(list.firstNumber(), pushed - list.size());
        EXPECT_EQ(list.dropped(), list.firstNumber());
        // The kept ones are the newest, in order, none missing: entry k has number firstNumber() + k,
        // by index and by iteration alike.
        std::vector<int> iterated(list.begin(), list.end());
        ASSERT_EQ(iterated.size(), list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            EXPECT_EQ(list[k], static_cast<int>(list.firstNumber() + k));
            EXPECT_EQ(list.number(list.firstNumber() + k), list[k]);
            EXPECT_EQ(iterated[k], list[k]);
        }
        if (c.pushed > 0) {
            EXPECT_EQ(list.back(), c.pushed - 1);
            EXPECT_EQ(list.front(), static_cast<int>(list.firstNumber()));
        }
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.total(), 0u);
    }
}

TEST(RecentListTest, AReaderByNumberReadsEachEntryOnceAndSkipsOnlyWhatWasDropped) {
    engine::RecentList<uint64_t> list(8);
    std::vector<uint64_t> read;
    uint64_t seen = 0;
    auto catchUp = [&] {
        for (seen = std::max(seen, list.firstNumber()); seen < list.total(); ++seen) read.push_back(list.number(seen));
    };
    // Bursts up to the bound are read whole, however often old entries go; one of 40 between two reads
    // loses what was dropped before the reader came back.
    uint64_t next = 0;
    for (int burst : {3, 8, 1, 7, 5, 8, 2}) {
        for (int i = 0; i < burst; ++i) list.push_back(next++);
        catchUp();
    }
    std::vector<uint64_t> all(next);
    for (uint64_t i = 0; i < next; ++i) all[i] = i;
    EXPECT_EQ(read, all) << "every entry read once, in order";

    for (int i = 0; i < 40; ++i) list.push_back(next++);
    const uint64_t firstKept = list.firstNumber();
    catchUp();
    EXPECT_EQ(seen, next);
    EXPECT_EQ(read.back(), next - 1);
    EXPECT_EQ(read[all.size()], firstKept) << "the reader resumes at the oldest entry kept";
    EXPECT_EQ(read.size(), all.size() + (next - firstKept));
}

}  // namespace
