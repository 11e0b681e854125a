#pragma once
// Counts every heap allocation of the process (global operator new), so that a benchmark can show
// how many a frame makes. Linked into indigo-run; the count is one relaxed increment per allocation.
#include <cstdint>

namespace bench {
uint64_t allocationCount();
}  // namespace bench
