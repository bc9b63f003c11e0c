#!/usr/bin/env bash
# Sets up and builds Tavrel, runs the tests, then runs them again in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. That second build
# compiles every source on its own (no unity batches), so a missing include or
# a clash that a batch hides stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# The fonts desktops draw in, which the tests measure texts in: Noto Sans
# (then the system's sans-serif), Liberation Sans (Arial's stand-in) and
# Cantarell, beside DejaVu Sans; and one CJK font, Droid Sans Fallback, which
# many desktops have (it comes with Ghostscript) and which then draws the
# Chinese and Japanese texts the tests measure.
export EXTRA_PACKAGES="fonts-noto-core fonts-liberation2 fonts-cantarell fonts-droid-fallback"

bash scripts/setup.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

bash scripts/setup.sh build-sanitize -DTAVREL_SANITIZE=ON -DCMAKE_UNITY_BUILD=OFF
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
