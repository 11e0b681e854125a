#!/usr/bin/env bash
# Makes the game's models (assets/models/*.glb) again from their shapes in tools/models/make_models.cpp.
# Run it after changing a shape and commit the files; a test checks that they are what the program makes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-models -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINDIGO_BUILD_BENCH=OFF >/dev/null
cmake --build build-models --target indigo-make-models -j"${JOBS:-6}"
rm -f assets/models/*.glb
./build-models/indigo-make-models assets/models
ls -l assets/models
