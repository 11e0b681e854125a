#pragma once
// indigo-run --balance LEVEL --runs N: plays N autoplay runs of a level headless, one per seed
// (1..N), each in a worker process of its own (as many at once as there are cores; a run's result
// depends only on its seed), and writes balance/level-LEVEL.md with SVG charts of how the money at the
// finish line, the humans met, the pants hung, the multiplier step reached and the banked money
// spread over the runs, so that a designer sees whether a level pays too much or too little.
#include <filesystem>
#include <string>

namespace app {

struct BalanceOptions {
    int level = 1;
    int runs = 100;
    int jobs = 0;  // 0: one per core
    std::filesystem::path outDir = "balance";
    std::filesystem::path assetsDir;
};

// Returns the exit status: 0 when every run played, 1 when a worker failed.
int runBalance(const BalanceOptions& options);

}  // namespace app
