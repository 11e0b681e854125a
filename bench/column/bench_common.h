#pragma once
// What the frame-loop benchmarks (--bench-column, --bench-statics, --bench-game) share: the track's
// random numbers, allocation counting (Bullet's own included), timing, peak memory, argument reading,
// and the summary of allocations per joining pant.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The workload's own random numbers (splitmix64), so that a seed gives the same track everywhere.
struct TrackRandom {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) * 0x1.0p-53; }
};

// Bullet allocates through its own hooks, not operator new: this makes them count too.
void countBulletAllocations();
// Every heap allocation of the process so far, Bullet's included once counted.
uint64_t allocations();

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b);
double peakRssMb();
// What a benchmark was asked: "NAME N [--frames F] [--seed S]".
struct BenchArgs {
    int n = 0;
    int frames = 0;
    uint64_t trackSeed = 0;  // --seed, or one derived from N
};
// Reads the arguments after the benchmark's name (N from 1 to maxN; --seed only where seedAllowed). On
// bad arguments it prints the reason and `usage`, sets `exitCode` to 2 and returns false. On good ones
// it also gets the process ready to measure: Bullet's allocations counted, the log quiet.
bool readBenchArgs(const std::vector<std::string>& args, int defaultFrames, int maxN, const char* countMessage,
                   bool seedAllowed, const char* usage, BenchArgs& out, int& exitCode);

// Allocations and joins sampled before every frame and once after the last.
struct AllocationTrace {
    std::vector<uint64_t> allocs, joins;
    explicit AllocationTrace(int frames);
    void sample(uint64_t joinsSoFar);
};

struct AllocationSummary {
    uint64_t loop = 0;               // in all the frames
    double perJoinMean = 0;          // in frames with joins, per join
    double perJoinWorstFrame = 0;    // the worst such frame, per join
    size_t framesAfterLastJoin = 0;  // the steady state: the column is full or the track has run out
    uint64_t afterLastJoin = 0;
    size_t tailFrames = 0;           // the last 1,000 frames (or the last third of a shorter run)
    uint64_t tail = 0;
};
AllocationSummary summarize(const AllocationTrace& trace, int frames);

}  // namespace bench
