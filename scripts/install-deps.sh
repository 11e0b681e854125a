#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only when some are missing.
# Works as root, or as a user through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbullet-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libstb-dev libimgui-dev fonts-dejavu-core
  libegl1 libegl-mesa0 libgl1-mesa-dri libgles2
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
