#!/usr/bin/env bash
# Builds the game and runs it; arguments go to indigo-run (see --help).
# With no arguments and no display, it plays one level by itself (--autoplay) headless and prints what
# happened: the level, its money at the finish line, the money tower step reached and the money it banked.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target indigo-run
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: no display; playing the saved level by itself (--autoplay)" >&2
    exec ./build/indigo-run --headless --autoplay --until-complete --summary
fi
exec ./build/indigo-run "$@"
