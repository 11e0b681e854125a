#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only when some are missing.
# Works as root, or as a user through sudo.
#   install-deps.sh           what the native build and its tests need
#   install-deps.sh web       also the WebAssembly toolchain and a source entry for Debian's sources
#   install-deps.sh browser   also the browser the web build is tested in
#   install-deps.sh fuzz      also clang and its fuzzing runtime
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbullet-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libstb-dev libimgui-dev libtinygltf-dev
  libegl1 libegl-mesa0 libgl1-mesa-dri libgles2
  libgtest-dev libgmock-dev libbenchmark-dev
)
want_sources=0
for group in "$@"; do
  case "$group" in
    # dpkg-dev unpacks source packages; gzip measures the page's transfer size; fonttools cuts the font
    # down to the glyphs the game's texts use (node, which emscripten brings, precompresses the page).
    web) packages+=(emscripten dpkg-dev gzip fonttools); want_sources=1 ;;
    browser) packages+=(chromium chromium-driver) ;;
    # clang's libFuzzer for the readers' fuzz targets (clang-14 itself comes with the web toolchain too).
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps: unknown group '$group' (web, browser, fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Source packages come from the same archive as the machine's binary ones: the source entry is a copy
# of the machine's Debian entry with its type changed, so no archive is named here.
src_list=/etc/apt/sources.list.d/indigo-run-src.sources
need_src_entry=0
if [ "$want_sources" -eq 1 ] && ! apt-cache showsrc bullet 2>/dev/null | grep -q '^Package: bullet'; then
  need_src_entry=1
fi

if [ ${#missing[@]} -eq 0 ] && [ "$need_src_entry" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

if [ "$need_src_entry" -eq 1 ]; then
  entry=""
  # deb822 files: every stanza of type deb whose suites are Debian's, copied as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    entry+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb/ && /(^|\n)Signed-By:[^\n]*debian-archive-keyring/ {
        sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
  done
  # One-line lists: every "deb" line turned into a "deb-src" line.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    lines=$(sed -n 's/^deb\(\s\)/deb-src\1/p' "$f")
    if [ -n "$lines" ]; then
      entry+=$(printf '%s\n' "$lines" | awk '{ uri = ($2 ~ /^\[/) ? $3 : $2; suite = ($2 ~ /^\[/) ? $4 : $3;
        comps = ""; start = ($2 ~ /^\[/) ? 5 : 4; for (i = start; i <= NF; i++) comps = comps " " $i;
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n", uri, suite, comps }')
    fi
  done
  if [ -z "$entry" ]; then
    echo "install-deps: no Debian entry found in the apt sources to copy a source entry from" >&2
    exit 1
  fi
  echo "install-deps: adding a source entry ($src_list) copied from the machine's Debian entry" >&2
  printf '%s\n' "$entry" | "${as_root[@]}" tee "$src_list" >/dev/null
fi

export DEBIAN_FRONTEND=noninteractive
[ ${#missing[@]} -eq 0 ] || echo "install-deps: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
