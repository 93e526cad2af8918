#!/usr/bin/env bash
# speed.sh: the whole program's figures under a private Xvfb at the configured scale (2), printed
# by build/bench/program_bench: start-up (exec to the end of start-up), and the CPU share of one
# core over 20 s stopped and 20 s playing, each with its target. Sound is mixed for real
# (the song and the previews through OpenAL's null device).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bench/program_bench ] || bash tools/build.sh >/dev/null
source tools/xvfb.sh
qh_start_xvfb
build/bench/program_bench
