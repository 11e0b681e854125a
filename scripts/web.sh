#!/usr/bin/env bash
# The game for a phone's browser: WebAssembly and WebGL 2, one page.
#   ./scripts/web.sh           builds build-web/ (index.html, indigo-run.js, .wasm, .data, the service worker,
#                              manifest and icons, and a .gz and .br beside each file a server compresses)
#   ./scripts/web.sh test      builds, then runs the tests under node, the headless replay check and
#                              the browser test
#   ./scripts/web.sh browser [SHOT.png]   builds, then runs the browser test (headless Chromium, phone
#                              viewport, touch); SHOT.png keeps its screenshot of the running level
#   ./scripts/web.sh serve [PORT]   builds, then serves build-web/ on 127.0.0.1 (default port 8080), each
#                              file precompressed as the browser accepts it (web/serve.cjs)
#   ./scripts/web.sh sizes     builds, then prints the page's sizes and its first-frame times on emulated
#                              3G and 4G links (web/test/measure.cjs; the figures of docs/performance.md)
# Bullet, SDL2 and GoogleTest are built for wasm once, from Debian's own sources, into a cache outside
# the tree (INDIGO_WEB_CACHE, default $XDG_CACHE_HOME/indigo-run-web), so reruns only build the game.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-build}
case "$mode" in build|test|browser|serve|sizes) ;; *) echo "web.sh: unknown command '$mode' (build, test, browser, serve, sizes)" >&2; exit 2 ;; esac

./scripts/install-deps.sh web
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

# emcc runs its JavaScript tools with node; they need Debian's node modules whichever node is first.
export NODE_PATH=/usr/share/nodejs
node_bin=$(command -v node)
cache=${INDIGO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/indigo-run-web}
prefix=$cache/prefix
mkdir -p "$cache/src" "$prefix/lib" "$prefix/include"
emflags=(-O2 -fwasm-exceptions -w)
flags_id="emcc $(emcc -dumpversion) ${emflags[*]}"

# stamp NAME: true when NAME was built with these flags; mark NAME records it.
stamp() { [ -f "$cache/$1.stamp" ] && [ "$(cat "$cache/$1.stamp")" = "$flags_id" ]; }
mark() { echo "$flags_id" >"$cache/$1.stamp"; }

# One Debian source package, unpacked once; prints its directory.
source_dir() {
  local pkg=$1 dir
  dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$cache/src" && apt-get source -qq "$pkg" >&2 2>/dev/null)
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "web.sh: could not get the source package $pkg" >&2; exit 1; }
  echo "$dir"
}

if ! stamp bullet; then
  echo "web.sh: building Bullet for wasm" >&2
  bullet=$(source_dir bullet 'bullet-*')
  # Bullet ships one unity source per library; these three are what the game uses.
  for part in LinearMath:btLinearMathAll BulletCollision:btBulletCollisionAll BulletDynamics:btBulletDynamicsAll; do
    em++ "${emflags[@]}" -I"$bullet/src" -c "$bullet/src/${part#*:}.cpp" -o "$cache/${part%%:*}.o" &
  done
  wait
  for lib in LinearMath BulletCollision BulletDynamics; do
    rm -f "$prefix/lib/lib$lib.a" && emar rcs "$prefix/lib/lib$lib.a" "$cache/$lib.o" && rm "$cache/$lib.o"
  done
  rm -rf "$prefix/include/bullet" && mkdir -p "$prefix/include/bullet"
  (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  mark bullet
fi

if ! stamp gtest; then
  echo "web.sh: building GoogleTest for wasm" >&2
  gt=/usr/src/googletest/googletest
  em++ "${emflags[@]}" -std=c++17 -I"$gt/include" -I"$gt" -c "$gt/src/gtest-all.cc" -o "$cache/gtest.o" &
  em++ "${emflags[@]}" -std=c++17 -I"$gt/include" -c "$gt/src/gtest_main.cc" -o "$cache/gtest_main.o" &
  wait
  rm -f "$prefix/lib/libgtest.a" "$prefix/lib/libgtest_main.a"
  emar rcs "$prefix/lib/libgtest.a" "$cache/gtest.o" && emar rcs "$prefix/lib/libgtest_main.a" "$cache/gtest_main.o"
  rm -f "$cache/gtest.o" "$cache/gtest_main.o"
  rm -rf "$prefix/include/gtest" && cp -r "$gt/include/gtest" "$prefix/include/gtest"
  mark gtest
fi

# The stamp's name changes with the file list or the options, so that a cache built from older ones is
# rebuilt. SDL_LEAN_AND_MEAN drops the software blitters and surface RLE (200 KB of the page's wasm):
# the game draws with WebGL and never blits a surface, and a blit still works through the generic one.
# Built for size: a frame asks SDL only for its few events.
if ! stamp sdl2-lean-oz; then
  echo "web.sh: building SDL2 for wasm" >&2
  sdl=$(source_dir libsdl2 'libsdl2-*')
  # The file list of emscripten's own SDL2 port, plus what 2.26 added since.
  srcs=$(sed -n "/srcs = '''/,/'''/p" /usr/share/emscripten/tools/ports/sdl2.py | sed "s/.*'''//" | tr -s ' \n' '\n\n')
  srcs+=$'\n'"SDL_list.c SDL_guid.c SDL_utils.c stdlib/SDL_crc16.c joystick/controller_type.c"
  for f in SDL_syscond.c SDL_sysmutex.c SDL_syssem.c SDL_systhread.c SDL_systls.c; do srcs+=$'\n'"thread/generic/$f"; done
  obj=$cache/sdl2-lean-obj
  rm -rf "$obj" && mkdir -p "$obj"
  printf '%s\n' $srcs | while read -r f; do if [ -f "$sdl/src/$f" ]; then echo "$f"; fi; done |
    xargs -P "$jobs" -I{} sh -c 'exec emcc -Oz -w -DSDL_LEAN_AND_MEAN=1 -I"$1/include" -c "$1/src/$3" -o "$2/$(echo "$3" | tr / _).o"' _ "$sdl" "$obj" {}
  rm -f "$prefix/lib/libSDL2-lean.a" && emar rcs "$prefix/lib/libSDL2-lean.a" "$obj"/*.o
  rm -rf "$obj" "$prefix/include/SDL2" && mkdir -p "$prefix/include/SDL2" && cp "$sdl"/include/*.h "$prefix/include/SDL2/"
  mark sdl2-lean-oz
fi

# Header-only libraries are the machine's own; stb's implementations are compiled once here, for size
# (they read and write images and build the font's atlas, never in a frame). The page reads PNG only
# (every image the game ships, in files and inside models): the other decoders stay out.
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
ln -sfn /usr/include/stb "$prefix/include/stb"
if ! stamp stb-png-oz; then
  printf '%s\n' '#define STBI_ONLY_PNG' '#define STB_IMAGE_IMPLEMENTATION' '#define STB_IMAGE_WRITE_IMPLEMENTATION' \
    '#define STB_TRUETYPE_IMPLEMENTATION' '#define STB_RECT_PACK_IMPLEMENTATION' \
    '#include <stb/stb_image.h>' '#include <stb/stb_image_write.h>' '#include <stb/stb_rect_pack.h>' \
    '#include <stb/stb_truetype.h>' >"$cache/stb-png.c"
  emcc -Oz -w -I"$prefix/include" -c "$cache/stb-png.c" -o "$cache/stb-png.o"
  rm -f "$prefix/lib/libstb-png.a" && emar rcs "$prefix/lib/libstb-png.a" "$cache/stb-png.o" && rm "$cache/stb-png.o"
  mark stb-png-oz
fi

# tinygltf (the model reader) is one header: Debian's source package's, with its patches (it includes
# the system's nlohmann and stb headers, as the native one does).
if [ ! -f "$prefix/include/tiny_gltf.h" ]; then
  tinygltf=$(source_dir tinygltf 'tinygltf-*')
  cp "$tinygltf/tiny_gltf.h" "$prefix/include/tiny_gltf.h"
fi

# -O2 rather than the Release default -O3: as fast a frame (measured under node), a smaller download.
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DINDIGO_WERROR=ON -DINDIGO_BUILD_BENCH=OFF \
  -DINDIGO_WEB_DEPS="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$node_bin;--no-experimental-fetch" >/dev/null
cmake --build build-web -j "$jobs"

# The browser test: Debian's Chromium driven by puppeteer-core, pinned (24.43 is the last line that runs
# on node 20) and kept in the cache. $1: where to keep its screenshot of the running level (optional).
browser_test() {
  puppeteer_ready
  NODE_PATH=$cache/npm/node_modules node "$root/web/test/browser.cjs" build-web "${1:-}"
}
puppeteer_ready() {
  ./scripts/install-deps.sh browser
  local npm_dir=$cache/npm
  if [ "$(node -p "try { require('$npm_dir/node_modules/puppeteer-core/package.json').version } catch (e) { '' }")" != 24.43.1 ]; then
    mkdir -p "$npm_dir"
    (cd "$npm_dir" && npm install --no-audit --no-fund --silent puppeteer-core@24.43.1)
  fi
}

case "$mode" in
  test)
    ctest --test-dir build-web --output-on-failure -j "$jobs"
    browser_test
    ;;
  browser)
    browser_test "${2:-}"
    ;;
  serve)
    port=${2:-8080}
    echo "web.sh: serving build-web/ on http://127.0.0.1:$port/ (Ctrl-C stops)" >&2
    exec node web/serve.cjs build-web "$port"
    ;;
  sizes)
    puppeteer_ready
    NODE_PATH=$cache/npm/node_modules node web/test/measure.cjs build-web --sizes
    ;;
esac
