/*
 * Runs a benchmark if the arguments ask for one, returning its exit code, and otherwise hands them
 * to the app.
 */
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/column/column_bench.h"
#include "bench/game/game_bench.h"
#include "engine/core/reflection.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (int code = 0; bench::runBenchmarkIfAsked(args, code)) return code;
    if (int code = 0; bench::runGameBenchmarkIfAsked(args, code)) return code;
    return app::run(args);
}
