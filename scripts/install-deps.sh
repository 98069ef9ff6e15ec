#!/usr/bin/env bash
# Installs the Debian packages Quilbara needs, if any are missing:
#   scripts/install-deps.sh          what building and playing the game needs
#   scripts/install-deps.sh --deb    that, and what make deb needs
#   scripts/install-deps.sh --all    that, and what the tests, benchmarks and
#                                    the browser build need
# Without dpkg (another system) nothing is installed: it checks with
# pkg-config and the PATH that what is needed is there, and lists what is not.
set -euo pipefail

all=false deb=false
case "${1:-}" in
  "") ;;
  --all) all=true deb=true ;;
  --deb) deb=true ;;
  *) echo "usage: $0 [--deb | --all]" >&2; exit 2 ;;
esac

# What the game needs to build and run.
game_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgl-dev libgl1-mesa-dri
  libvorbis-dev libogg-dev
  libcairo2-dev fonts-dejavu-core
)
# What the tests, the benchmarks and the browser build need besides.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth xdotool x11-utils imagemagick sox openbox
  clang libclang-rt-14-dev
  desktop-file-utils appstream
  emscripten chromium nodejs
)
# What make deb needs besides the game's: dpkg-shlibdeps and Debian's build
# flags, and lintian to check the package.
deb_packages=(dpkg-dev lintian)
packages=("${game_packages[@]}")
$deb && packages+=("${deb_packages[@]}")
if $all; then
  packages+=("${test_packages[@]}")
  # npm comes with some Node builds (NodeSource's) and as its own package
  # with Debian's; asking for Debian's beside the other would conflict.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

# Another system: what is needed, by pkg-config module and program name.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  missing=()
  for tool in cmake make pkg-config c++; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("program $tool")
  done
  modules=(sdl2 gl vorbisfile vorbis ogg vorbisenc cairo)
  $all && modules+=(gtest gmock benchmark nlohmann_json)
  if command -v pkg-config >/dev/null 2>&1; then
    for module in "${modules[@]}"; do
      pkg-config --exists "$module" || missing+=("pkg-config module $module")
    done
  fi
  if command -v fc-list >/dev/null 2>&1 && [ -z "$(fc-list 'DejaVu Sans' 2>/dev/null)" ]; then
    missing+=("font DejaVu Sans")
  fi
  if $all; then
    # The browser build, the fuzzers and the validators are left out by the
    # build when missing; the end-to-end tests need these.
    for tool in Xvfb xauth xdotool xprop convert compare sox openbox; do
      command -v "$tool" >/dev/null 2>&1 || missing+=("program $tool")
    done
  fi
  if [ ${#missing[@]} -eq 0 ]; then
    echo "This system is not Debian-like; what the build needs is there."
    exit 0
  fi
  echo "This system is not Debian-like, so nothing was installed, and these are missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Debian's packages for them (your system's names may differ):" >&2
  echo "${packages[*]}" | fold -s -w 76 | sed 's/^/  /' >&2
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
