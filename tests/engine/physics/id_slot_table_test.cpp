// The physics id table holds about the pages of the ids registered now, however many ids a session has
// handed out before: level after level of new colliders does not grow it.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/physics/id_slot_table.h"

namespace {

TEST(IdSlotTableTest, LevelAfterLevelOfNewIdsHoldsOnlyThePagesOfTheLiveOnes) {
    engine::IdSlotTable table;
    constexpr uint32_t kPerLevel = 3000;  // about three pages
    // One id registered at the start and never removed (a collider that outlives every level).
    table.set(1, 77);
    uint32_t next = 2;
    size_t mostPages = 0;
    for (int level = 0; level < 200; ++level) {
        const uint32_t first = next;
        for (uint32_t i = 0; i < kPerLevel; ++i, ++next) table.set(next, i + 1);
        mostPages = std::max(mostPages, table.pagesHeld());
        // Every live id finds its value; ids of the levels before find none.
        EXPECT_EQ(table.get(first), 1u);
        EXPECT_EQ(table.get(next - 1), kPerLevel);
        if (level > 0) {
            EXPECT_EQ(table.get(first - 1), 0u);
        }
        // Set again: the value is replaced, the page not counted twice.
        table.set(first, 5);
        EXPECT_EQ(table.get(first), 5u);
        for (uint32_t id = first; id < next; ++id) table.erase(id);
        table.erase(first);  // erased twice: nothing happens
        EXPECT_EQ(table.get(first), 0u);
    }
    EXPECT_EQ(table.get(1), 77u);
    EXPECT_EQ(table.get(next + 5000), 0u) << "past the last page";
    EXPECT_LE(mostPages, 1 + kPerLevel / engine::IdSlotTable::kPageSize + 2) << "the pinned page and one level's";
    EXPECT_EQ(table.pagesHeld(), 1u) << "only the page of the id that stayed";
}

}  // namespace
