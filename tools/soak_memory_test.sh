#!/usr/bin/env bash
# soak_memory_test.sh: the soak's memory rule (soak_memory.sh) on made-up runs of twelve samples,
# ten seconds apart: memory the undo history explains passes, memory that grows besides it fails.
set -euo pipefail
RULE="$(dirname "$0")/soak_memory.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# run NAME EXPECTED RSS_STEP_KB HISTORY_STEP_KB [SAMPLES]: resident memory from 150 MB and the
# history from 0, each growing by its step a sample.
run() {
  local name=$1 expected=$2 rss_step=$3 history_step=$4 samples=${5:-12} i status=0
  for ((i = 0; i < samples; i++)); do
    echo "$((150000 + i * rss_step)) $((i * history_step * 1024))"
  done >"$WORK/samples"
  bash "$RULE" "$WORK/samples" >"$WORK/out" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $name: exit $status, expected $expected"
    cat "$WORK/out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

run "flat" 0 0 0
run "the history filling, its bytes in memory one for one" 0 2500 2500
run "the history filling, each byte costing 1.8 under the sanitizers" 0 4500 2500
run "a leak, the history still" 1 2500 0
run "a leak beside a filling history" 1 8000 2500
run "a small drift within the limit" 0 600 0
run "too short to judge" 0 9000 0 5
[ "$failures" -eq 0 ] || exit 1
