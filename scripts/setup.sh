#!/usr/bin/env bash
# Installs the Debian packages Tavrel needs (when missing), then configures and
# builds it. Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
# EXTRA_PACKAGES names further Debian packages to install (the tests' fonts).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-svg-dev libsqlcipher-dev sqlcipher
          libssl-dev fonts-dejavu-core xvfb xauth)
read -r -a EXTRA <<< "${EXTRA_PACKAGES:-}"
PACKAGES+=("${EXTRA[@]}")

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
# Ninja, and unity builds (several sources compiled as one) unless the
# arguments say otherwise: the build takes a fraction of the CPU time. A folder
# configured with another generator starts afresh. The build type defaults to
# RelWithDebInfo, or to Debug (so that Q_ASSERT runs) with -DTAVREL_SANITIZE=ON;
# warnings stop the build; see CMakeLists.txt. TAVREL_TARGET names the one
# target to build (all when unset).
FRESH=()
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$BUILD_DIR/CMakeCache.txt"; then
    FRESH=(--fresh)
fi
UNITY=(-DCMAKE_UNITY_BUILD=ON)
for argument in "$@"; do
    case "$argument" in -DCMAKE_UNITY_BUILD=*) UNITY=() ;; esac
done
cmake "${FRESH[@]}" -S . -B "$BUILD_DIR" -G Ninja "${UNITY[@]}" "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)" ${TAVREL_TARGET:+--target "$TAVREL_TARGET"}
