#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# for a bounded time (default 60 s each), keeping its corpus in build-fuzz/corpus/<target>
# (seeded by qh_fuzz_seeds, the kept findings in tests/regressions/ and sox).
# A finding fails the script, prints the fuzzer's report and leaves the input as build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQH_BUILD_FUZZ=ON -DQH_BUILD_TESTS=OFF -DQH_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j2 --target qh_fuzz
# Every run starts from small real inputs (a module, WAV shapes, configuration texts, the user's
# settings file, an Ogg file).
"$BUILD/tests/fuzz/qh_fuzz_seeds" "$BUILD/corpus"
# Kept findings start every run too, so a fixed fault is searched around again.
for kept in tests/regressions/*/; do
  target=$(basename "$kept")_fuzz
  mkdir -p "$BUILD/corpus/$target"
  cp "$kept"* "$BUILD/corpus/$target/"
done
if command -v sox >/dev/null; then
  mkdir -p "$BUILD/corpus/ogg_reader_fuzz"
  sox -n -r 8000 -c 1 "$BUILD/corpus/ogg_reader_fuzz/seed-mono.ogg" synth 0.02 sine 440 2>/dev/null || true
  sox -n -r 11025 -c 2 "$BUILD/corpus/ogg_reader_fuzz/seed-stereo.ogg" synth 0.02 square 220 2>/dev/null || true
fi
# A size field that asks for terabytes makes the system's decoders call malloc with it and cope
# with NULL, as they do outside the fuzzer; only real memory errors count as findings.
export ASAN_OPTIONS="allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
status=0
for target in "$BUILD"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$BUILD/corpus/$name"
  log="$BUILD/$name.log"
  # The system's Vorbis decoder (libstb) crashes on malformed streams within seconds and leaks on
  # some refused ones: its target runs only when asked for (QH_FUZZ_OGG=1), so CI stays meaningful.
  extra=()
  if [ "$name" = ogg_reader_fuzz ]; then
    [ "${QH_FUZZ_OGG:-0}" = 1 ] || { echo "$name: skipped (known crashes in the system's Vorbis decoder; QH_FUZZ_OGG=1 runs it)"; continue; }
    extra=(-detect_leaks=0)
  fi
  if (cd "$BUILD" && "./tests/fuzz/$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "${extra[@]}" "corpus/$name") >"$log" 2>&1; then
    echo "$name: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in ${SECONDS_EACH}s," \
         "$(ls "$BUILD/corpus/$name" | wc -l) corpus inputs, no findings"
  else
    echo "$name: FAILED"; tail -n 40 "$log"; status=1
  fi
done
exit $status
