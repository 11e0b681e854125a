#!/usr/bin/env bash
# Builds the game and runs it; arguments go to indigo-run (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target indigo-run
exec ./build/indigo-run "$@"
