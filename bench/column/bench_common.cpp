/*
 * Turns command line arguments into a benchmark's settings and turns counter samples into
 * allocation figures. readBenchArgs comes first, because it also installs the counting allocator
 * that allocations() adds to the operator new count. A run then samples the running totals once
 * before each frame and once after the last, and summarize works on the differences between
 * neighbouring samples.
 */
#include "bench/column/bench_common.h"

#include <LinearMath/btAlignedAllocator.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "bench/column/alloc_count.h"
#include "engine/core/log.h"

namespace bench {
namespace {

std::atomic<uint64_t> g_bulletAllocations{0};
// Uses malloc, not operator new, so a Bullet block is not counted a second time by
// allocationCount().
void* bulletAlloc(size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void bulletFree(void* p) { std::free(p); }

}  // namespace

void countBulletAllocations() { btAlignedAllocSetCustom(bulletAlloc, bulletFree); }
uint64_t allocations() { return allocationCount() + g_bulletAllocations.load(std::memory_order_relaxed); }

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200 MB.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

namespace {
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be the number: "12x" parses as 12 but stops before the end and is
    // refused, as are an empty text and a value too large for int.
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

bool readBenchArgs(const std::vector<std::string>& args, int defaultFrames, int maxN, const char* countMessage,
                   bool seedAllowed, const char* usage, BenchArgs& out, int& exitCode) {
    int n = 0, frames = defaultFrames, seed = -1;
    auto bad = [&](const char* why) {
        std::fprintf(stderr, "indigo-run: %s\n%s", why, usage);
        exitCode = 2;
        return false;
    };
    if (args.size() < 2 || !parseInt(args[1], n) || n < 1 || n > maxN) return bad(countMessage);
    // Options come in pairs of name and value; when one is repeated, the last value wins.
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return bad("an option without its value");
        if (args[i] == "--frames") {
            if (!parseInt(args[i + 1], frames) || frames < 1) return bad("--frames expects a number above 0");
        } else if (args[i] == "--seed" && seedAllowed) {
            if (!parseInt(args[i + 1], seed) || seed < 0) return bad("--seed expects a non-negative integer");
        } else {
            return bad("unknown benchmark option");
        }
    }
    countBulletAllocations();
    engine::Log::setEcho(false);
    out.n = n;
    out.frames = frames;
    // A seed still at -1 was not given, so N picks the track: N = 100 gives 0x5eed0064.
    out.trackSeed = seed >= 0 ? static_cast<uint64_t>(seed) : 0x5eed0000ull + static_cast<uint64_t>(n);
    return true;
}

AllocationTrace::AllocationTrace(int frames) {
    // Reserved up front: the samples themselves must not allocate inside the loop.
    allocs.reserve(static_cast<size_t>(frames) + 1);
    joins.reserve(static_cast<size_t>(frames) + 1);
}

void AllocationTrace::sample(uint64_t joinsSoFar) {
    allocs.push_back(allocations());
    joins.push_back(joinsSoFar);
}

AllocationSummary summarize(const AllocationTrace& trace, int frames) {
    AllocationSummary s;
    const auto n = static_cast<size_t>(frames);
    size_t lastJoinFrame = 0;
    uint64_t withJoins = 0;
    for (size_t f = 0; f < n; ++f) {
        // Frame f lies between samples f and f + 1, which is why the trace needs frames + 1
        // samples.
        uint64_t j = trace.joins[f + 1] - trace.joins[f];
        if (!j) continue;
        lastJoinFrame = f + 1;
        uint64_t a = trace.allocs[f + 1] - trace.allocs[f];
        withJoins += a;
        s.perJoinWorstFrame = std::max(s.perJoinWorstFrame, static_cast<double>(a) / static_cast<double>(j));
    }
    const uint64_t joins = trace.joins.back() - trace.joins.front();
    s.loop = trace.allocs.back() - trace.allocs.front();
    s.perJoinMean = joins ? static_cast<double>(withJoins) / static_cast<double>(joins) : 0.0;
    s.framesAfterLastJoin = n - lastJoinFrame;
    // lastJoinFrame is the sample taken right after the last frame with a join; without joins it
    // stays 0 and this covers the whole loop.
    s.afterLastJoin = trace.allocs.back() - trace.allocs[lastJoinFrame];
    // 3000 frames give a tail of 1000, 600 give 200 and 2 give 1. With at least one frame the tail
    // never exceeds n, so the index below stays in range.
    s.tailFrames = std::min<size_t>(1000, std::max<size_t>(1, n / 3));
    s.tail = trace.allocs.back() - trace.allocs[n - s.tailFrames];
    return s;
}

}  // namespace bench
