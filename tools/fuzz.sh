#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# for a bounded time (default 60 s each), keeping its corpus in build-fuzz/corpus/<target>.
# A finding fails the script, prints the fuzzer's report and leaves the input as build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQH_BUILD_FUZZ=ON -DQH_BUILD_TESTS=OFF -DQH_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j2 --target qh_fuzz
status=0
for target in "$BUILD"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$BUILD/corpus/$name"
  log="$BUILD/$name.log"
  if (cd "$BUILD" && "./tests/fuzz/$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "corpus/$name") >"$log" 2>&1; then
    echo "$name: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in ${SECONDS_EACH}s," \
         "$(ls "$BUILD/corpus/$name" | wc -l) corpus inputs, no findings"
  else
    echo "$name: FAILED"; tail -n 40 "$log"; status=1
  fi
done
exit $status
