#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang's libFuzzer and runs each for a bounded time, starting from
# the kept inputs of tests/fuzz/corpus/<target>/. New inputs go to build-fuzz/, never into the tree.
# A crash leaves its input in build-fuzz/crashes/<target>/: keep it as a test case by copying it into
# tests/fuzz/corpus/<target>/ (the test suite runs every kept input), then fix the reader.
#   ./scripts/fuzz.sh             each target for FUZZ_SECONDS (default 20) seconds
# Without clang there is nothing to build: the script says so and succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the fuzz targets are not built (their kept inputs still run in the tests)"
  exit 0
fi
seconds=${FUZZ_SECONDS:-20}
# A fixed seed and, where FUZZ_RUNS is set (the test suite sets it), a fixed number of runs: the same
# inputs are tried on every machine, so a test run's outcome does not depend on the machine's speed.
seed=${FUZZ_SEED:-1}
runs=${FUZZ_RUNS:+-runs=$FUZZ_RUNS}
jobs=${JOBS:-$(nproc)}
# Warnings as errors here too: clang sees what the other builds' compiler does not.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINDIGO_FUZZ=ON \
    -DINDIGO_WERROR=ON -DINDIGO_BUILD_BENCH=OFF >/dev/null
targets=(sceneLoader inputTimeline settingsStore)
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"
declare -A corpus=([sceneLoader]=scene [inputTimeline]=timeline [settingsStore]=settings)
status=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  crashes=build-fuzz/crashes/$t
  mkdir -p "$work" "$crashes"
  echo "fuzz: $t for ${FUZZ_RUNS:+$FUZZ_RUNS runs or }${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 ./build-fuzz/fuzz_$t "$work" "tests/fuzz/corpus/${corpus[$t]}" \
        -max_total_time="$seconds" $runs -seed="$seed" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" -print_final_stats=1 >"build-fuzz/$t.log" 2>&1; then
    echo "fuzz: $t failed; its input is in $crashes/ (see build-fuzz/$t.log)" >&2
    tail -n 30 "build-fuzz/$t.log" >&2
    status=1
  fi
done
exit $status
