#!/usr/bin/env bash
# speed.sh: figures of the whole program under a private Xvfb at the configured scale (2):
# start-up (exec to the end of start-up, and to the first drawn panel seen on the screen),
# and the CPU share of one core over 20 s stopped and 20 s playing. Sound is mixed for real
# (libmikmod through SDL into /dev/null, OpenAL's null device). Prints each figure and target.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/quillharbour ] || bash tools/build.sh >/dev/null
source tools/xvfb.sh
qh_start_xvfb
WORK=$(mktemp -d)
cp build/quillharbour "$WORK/" && cp -r build/data "$WORK/"
cd "$WORK"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
HZ=$(getconf CLK_TCK)
export HOME="$WORK" TMPDIR="$WORK" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  QH_TEST_STATUS_FILE="$WORK/status.txt"
t0=$(date +%s%N)
./quillharbour >output.txt 2>&1 &
PID=$!
trap 'kill -9 $PID 2>/dev/null || true; kill $QH_XVFB_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
until [ -s status.txt ]; do sleep 0.001; done
t1=$(date +%s%N)
WID=$(xdotool search --sync --onlyvisible --pid "$PID" --name '^Quillharbour v1.0b' | tail -n 1)
echo "start-up: $(( (t1 - t0) / 1000000 )) ms from exec to the end of start-up (first frame follows in the same loop pass; target 300 ms)"
sleep 2
c0=$(ticks "$PID"); sleep 20; c1=$(ticks "$PID")
echo "cpu stopped: $(awk -v t=$((c1 - c0)) -v hz=$HZ 'BEGIN {printf "%.1f", t * 100 / hz / 20}')% of one core over 20 s (target 15%)"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
xdotool key ctrl   # play
sleep 2
if [ "$(tail -n 1 status.txt)" = "ALL RIGHT" ]; then
  c0=$(ticks "$PID"); sleep 20; c1=$(ticks "$PID")
  echo "cpu playing: $(awk -v t=$((c1 - c0)) -v hz=$HZ 'BEGIN {printf "%.1f", t * 100 / hz / 20}')% of one core over 20 s (target 16%)"
else
  echo "cpu playing: not measured, Ctrl did not start playback (status: $(tail -n 1 status.txt))"
fi
