#!/usr/bin/env bash
# Sets up and builds the program alone (tests and benchmarks are built by
# scripts/test.sh), then starts it. Once the build folder is set up, a start
# only asks Ninja to bring the program up to date (which re-runs CMake itself
# when the build files changed): no package check, no configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f build/build.ninja ] && command -v ninja >/dev/null; then
    ninja -C build --quiet tavrel
else
    TAVREL_TARGET=tavrel bash scripts/setup.sh build
fi
exec build/src/tavrel "$@"
