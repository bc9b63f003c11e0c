#!/usr/bin/env bash
# Draws pictures of the main window, its menus, the About and Change Password
# sheets, a banner and every named picture into a folder (build/pictures
# unless one is given), for a person to look at. It checks nothing: the tests
# do. Drawn offscreen unless QT_QPA_PLATFORM names another platform.
# Usage: scripts/pictures.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
FOLDER="${1:-build/pictures}"
if [ -f build/build.ninja ] && command -v ninja >/dev/null; then
    ninja -C build --quiet draw_pictures
else
    TAVREL_TARGET=draw_pictures bash scripts/setup.sh build
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" build/tests/draw_pictures "$FOLDER"
