#!/usr/bin/env bash
# run.sh: installs what is missing, builds the tracker and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
cd build && exec ./quillharbour
