#pragma once
// `indigo-run --bench-game N`: the workload of --bench-column N played by the game's own components
// (run controller, PlayerScript, PantScript from the pant template, obstacles, mud and water pools),
// printing the same lines, so that the two frames can be read side by side.
#include <string>
#include <vector>

namespace bench {

// True when the arguments ask for the game benchmark; `exitCode` is then what the program returns.
bool runGameBenchmarkIfAsked(const std::vector<std::string>& args, int& exitCode);

}  // namespace bench
