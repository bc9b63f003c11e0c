#!/usr/bin/env bash
# Installs the Debian packages Tavrel needs (when missing), then configures and
# builds it. Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-svg-dev libsqlcipher-dev sqlcipher
          libssl-dev fonts-dejavu-core xvfb xauth)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${1:-build}"
shift || true
# Ninja, and unity builds (several sources compiled as one): the build takes
# a fraction of the CPU time. A folder configured with another generator
# starts afresh. The build type defaults to RelWithDebInfo, or to Debug (so
# that Q_ASSERT runs) with -DTAVREL_SANITIZE=ON; see CMakeLists.txt.
FRESH=()
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$BUILD_DIR/CMakeCache.txt"; then
    FRESH=(--fresh)
fi
cmake "${FRESH[@]}" -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_UNITY_BUILD=ON "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)"
