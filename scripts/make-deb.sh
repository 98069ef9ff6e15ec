#!/usr/bin/env bash
# Builds the Debian package (make deb): a build of its own in BUILD_DIR
# (build-deb) with Debian's games layout under /usr and Debian's build flags,
# then cpack there, which writes quilbara_VERSION_ARCH.deb into it and prints
# its path last. lintian checks it when lintian is installed.
#   scripts/make-deb.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
jobs=${JOBS:-$(nproc)}
for tool in dpkg-buildflags dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make deb needs $tool (Debian: dpkg-dev, cmake)" >&2; exit 1; }
done

# The hardening Debian's own packages get, bind-now included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILBARA_GAMES_LAYOUT=ON -DQUILBARA_TESTS=OFF -DQUILBARA_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/quilbara_*.deb
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/quilbara_*.deb)
if command -v lintian >/dev/null 2>&1; then
  echo "lintian:"
  lintian --info --display-info --pedantic "$deb" || true
fi
echo "$deb"
