#!/usr/bin/env bash
# Sets up and builds Tavrel, runs the tests, then runs them again in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

bash scripts/setup.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

bash scripts/setup.sh build-sanitize -DTAVREL_SANITIZE=ON
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
