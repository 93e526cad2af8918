#!/usr/bin/env bash
# test.sh [--sanitize]: installs what is missing, builds and runs the tests under
# a private X server with sound captured to files. With --sanitize it builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the unit-labelled tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh "$@"
BUILD=build
LABEL=()
if [ "${1:-}" = "--sanitize" ]; then BUILD=build-asan; LABEL=(-L unit); fi

source tools/xvfb.sh
qh_start_xvfb
# Keep GTK and sound devices away from the real home and hardware.
QH_TEST_TMP=$(mktemp -d)
export HOME="$QH_TEST_TMP/home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
export QH_TEST_TMP
ctest --test-dir "$BUILD" --output-on-failure --timeout 300 "${LABEL[@]}"
