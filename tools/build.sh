#!/usr/bin/env bash
# build.sh [--sanitize]: configures and builds into build/ (or build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build
EXTRA=()
if [ "${1:-}" = "--sanitize" ]; then
  BUILD=build-asan
  EXTRA=(-DQH_SANITIZE=ON -DQH_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${EXTRA[@]}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
