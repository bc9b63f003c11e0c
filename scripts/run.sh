#!/usr/bin/env bash
# Sets up, builds and starts Tavrel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
exec build/src/tavrel "$@"
