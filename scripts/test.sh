#!/usr/bin/env bash
# Builds everything and runs every test: the whole suite with warnings as errors, then the engine,
# framework, game, drawing and executable tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the executable's through a sanitized indigo-run, with a short soak of its own instead of the long
# ones), then (where clang is installed) a short run of the readers' fuzz targets, then the web build's
# tests (scripts/web.sh test).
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
cmake --build build-sanitize -j "$jobs" --target engine_tests framework_tests game_tests gl_tests app_tests indigo-run
# Leaks in system libraries (not the game's) that every sanitized run would otherwise report.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-system.supp"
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
# The executable's own tests start the sanitized indigo-run, which inherits these options: a fault or
# a leak in it ends the run with a signal and fails the test (leaks unchecked where the runs draw, as
# above). The soaks play hundreds of levels; ten back to back (every scene, two tracks of each) stand
# in for them.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/app_tests --gtest_brief=1 --gtest_filter='-SoakTest.*:OffscreenRunTest.*'
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/app_tests --gtest_brief=1 --gtest_filter='OffscreenRunTest.*'
soak=$(mktemp -d)
if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-sanitize/indigo-run --headless --autoplay --levels 10 --data-dir "$soak/data" --report "$soak/report.json" \
    >"$soak/out.txt" 2>&1; then
  tail -n 40 "$soak/out.txt" >&2
  echo "test.sh: the sanitized soak failed" >&2
  exit 1
fi
grep '^soak: ' "$soak/out.txt"
rm -rf "$soak"

./scripts/install-deps.sh fuzz
FUZZ_SECONDS=${FUZZ_SECONDS:-60} FUZZ_RUNS=${FUZZ_RUNS:-1000} ./scripts/fuzz.sh

# The browser build: its tests under node, a replay against its own expected report, the page in Chromium.
./scripts/web.sh test
