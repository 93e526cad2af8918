#!/usr/bin/env bash
# soak.sh SECONDS SEED [BUILD]: runs the program built in BUILD (build/, or build-asan/ for the
# sanitizers) under a private Xvfb and feeds it random keys, typed characters, clicks and wheel
# turns (about 15 actions a second, all drawn from bash's generator seeded with SEED, so a run
# can be repeated), starting and stopping playback every few seconds and dismissing any file
# chooser or message box it opens. Prints the resident memory and what the undo history keeps
# every 10 s. Fails when the program dies or its memory keeps growing besides the history, which
# grows with the edits toward its cap (tools/soak_memory.sh has the rule).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DURATION="${1:-120}"
SEED="${2:-1}"
BUILD="${3:-build}"
if [ ! -x "$BUILD/quillharbour" ]; then
  if [ "$BUILD" = build-asan ]; then bash tools/build.sh --sanitize >/dev/null; else bash tools/build.sh >/dev/null; fi
fi

source tools/xvfb.sh
qh_start_xvfb
WORK=$(mktemp -d)
cp "$BUILD/quillharbour" "$WORK/" && cp -r "$BUILD/data" "$WORK/"
mkdir -p "$WORK/home" "$WORK/tmp"
cd "$WORK"
HOME="$WORK/home" TMPDIR="$WORK/tmp" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
  QH_TEST_MEMORY_FILE="$WORK/memory.txt" ALSOFT_DRIVERS=null ./quillharbour >"$WORK/output.txt" 2>&1 &
PID=$!
cleanup() { kill -9 "$PID" 2>/dev/null || true; kill "$QH_XVFB_PID" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --onlyvisible --pid "$PID" --classname '^quillharbour$' 2>/dev/null | tail -n 1) || true
  [ -n "$WID" ] && sleep 0.5 && WID=$(xdotool search --onlyvisible --pid "$PID" --classname '^quillharbour$' | tail -n 1) && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "soak: no window"; cat "$WORK/output.txt"; exit 1; }
SCALE=$(( $(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {split($2, a, "x"); print a[1]}') / 340 ))

RANDOM=$SEED
KEYS=(space Tab Up Down Left Right Home End Prior Next Delete BackSpace Return F1 F2 F4 F6 F7 F8 F9 F10 F11 F12 shift+Down
      Insert shift+Insert shift+BackSpace ctrl+z ctrl+y ctrl+k ctrl+h ctrl+Up ctrl+Down)
CHARS="ysxdcvgbhnjmq2w3er5t6z7u0123456789abcdefABCDEF+-.,"
rss() { awk '/VmRSS/ {print $2}' "/proc/$PID/status" 2>/dev/null || echo 0; }
# Bytes the undo history keeps, as the program last wrote them (0 before its first second).
history_bytes() { awk '{print $1; exit}' "$WORK/memory.txt" 2>/dev/null || echo 0; }
dismiss_dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
    [ "$w" = "$WID" ] && continue
    xdotool windowfocus --sync "$w" 2>/dev/null && xdotool key Escape 2>/dev/null || true
  done
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

start=$(date +%s); next_sample=$start; actions=0
: >"$WORK/samples"
echo "soak: pid $PID, scale $SCALE, ${DURATION}s, seed $SEED"
while :; do
  now=$(date +%s)
  [ $((now - start)) -ge "$DURATION" ] && break
  kill -0 "$PID" 2>/dev/null || { echo "soak: the program died after $((now - start))s"; tail -n 20 "$WORK/output.txt"; exit 1; }
  if [ "$now" -ge "$next_sample" ]; then
    r=$(rss); h=$(history_bytes); h=${h:-0}
    echo "$r $h" >>"$WORK/samples"
    echo "soak: t=$((now - start))s rss=${r}kB history=$((h / 1024))kB actions=$actions"
    next_sample=$((next_sample + 10))
  fi
  case $((RANDOM % 10)) in
    0|1|2) xdotool key "${KEYS[RANDOM % ${#KEYS[@]}]}" ;;
    3|4|5) xdotool type -- "${CHARS:RANDOM % ${#CHARS}:1}" ;;
    6|7) xdotool mousemove --window "$WID" $(( (RANDOM % 320 + 10) * SCALE + 1 )) $(( (RANDOM % 256 + 10) * SCALE + 1 ))
         sleep 0.02; xdotool click $(( RANDOM % 6 == 0 ? 3 : 1 )) ;;
    8) xdotool click $(( RANDOM % 2 ? 4 : 5 )) ;;
    9) if [ $((RANDOM % 3)) -eq 0 ]; then xdotool key Control_R; else
         xdotool mousemove --window "$WID" $(( (182 + 31 + 10) * SCALE )) $(( (5 + 10) * SCALE )); sleep 0.02; xdotool click 1; fi ;;
  esac
  actions=$((actions + 1))
  # A chooser or message box blocks the program's loop until answered.
  [ $((actions % 5)) -eq 0 ] && dismiss_dialogs
  sleep 0.05
done
kill -0 "$PID" 2>/dev/null || { echo "soak: the program died at the end"; exit 1; }
echo "soak: $actions actions"
bash "$ROOT/tools/soak_memory.sh" "$WORK/samples"
echo "soak: passed"
