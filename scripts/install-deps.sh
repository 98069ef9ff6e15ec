#!/usr/bin/env bash
# Installs the Debian packages that Quilbara needs to build, run and test, if
# any are missing. On other systems it lists what to install and stops.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgl-dev libgl1-mesa-dri
  libvorbis-dev libogg-dev
  libcairo2-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick sox openbox
  clang libclang-rt-14-dev
  nlohmann-json3-dev
  desktop-file-utils appstream
  emscripten libstb-dev chromium nodejs
)
# npm comes with some Node builds (NodeSource's) and as its own package with
# Debian's; asking for Debian's beside the other would conflict.
command -v npm >/dev/null 2>&1 || packages+=(npm)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "This system is not Debian-like, so nothing was installed." >&2
  echo "Install these (Debian names; your system's may differ), then run again:" >&2
  printf '  %s\n' "${packages[@]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and there is no sudo to install them:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
