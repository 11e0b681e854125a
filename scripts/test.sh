#!/usr/bin/env bash
# Builds everything and runs every test: the whole suite with warnings as errors, then the engine,
# framework, game and drawing tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then (where clang
# is installed) a short run of the readers' fuzz targets, then the web build's tests (scripts/web.sh test).
# Its build directories are its own (build-test, build-sanitize, build-fuzz): run.sh's build/ keeps its
# flags, so neither script rebuilds what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}  # JOBS=N: fewer compile jobs on a shared machine

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINDIGO_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DINDIGO_SANITIZE=ON -DINDIGO_WERROR=ON \
      -DINDIGO_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs" --target engine_tests framework_tests game_tests gl_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/engine_tests --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/framework_tests --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/game_tests --gtest_brief=1
# The tests that draw: leaks are not checked there, since Mesa's software driver keeps allocations of
# its own until the process ends.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/gl_tests --gtest_brief=1

./scripts/install-deps.sh fuzz
FUZZ_SECONDS=${FUZZ_SECONDS:-60} FUZZ_RUNS=${FUZZ_RUNS:-1000} ./scripts/fuzz.sh

# The browser build: its tests under node, a replay against its own expected report, the page in Chromium.
./scripts/web.sh test
