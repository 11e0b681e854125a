#pragma once
// `indigo-run --bench-column N` and `--bench-statics N`: the engine's own frame loop on the runner's
// workload, built from scene objects, components, colliders and the physics module alone.
#include <string>
#include <vector>

namespace bench {

// True when the arguments ask for a benchmark; `exitCode` is then what the program returns.
bool runBenchmarkIfAsked(const std::vector<std::string>& args, int& exitCode);

}  // namespace bench
