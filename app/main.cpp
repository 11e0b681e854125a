/*
 * Starts the program: a benchmark named in the arguments runs first and its code ends the process;
 * otherwise app::run gets the arguments without the program name.
 */
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/core/reflection.h"

#ifndef INDIGO_BENCHMARKS
#define INDIGO_BENCHMARKS 1
#endif
#if INDIGO_BENCHMARKS
#include "bench/column/column_bench.h"
#include "bench/game/game_bench.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#if INDIGO_BENCHMARKS
    if (int code = 0; bench::runBenchmarkIfAsked(args, code)) return code;
    if (int code = 0; bench::runGameBenchmarkIfAsked(args, code)) return code;
#endif
    return app::run(args);
}
