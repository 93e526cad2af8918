#!/usr/bin/env bash
# soak_memory.sh SAMPLES: the soak's memory rule, on a file of samples taken every 10 s, one a
# line: the program's resident memory in kB, then the bytes its undo history keeps (what the
# program writes to QH_TEST_MEMORY_FILE). Prints the figures and the verdict; exits 1 when the
# memory keeps growing.
#
# The undo history grows with every edit until its cap (64 MB), and a soak of minutes never
# reaches that, so resident memory alone cannot tell it from a leak: judged alone, a long soak
# under the sanitizers (whose redzones and shadow make each byte kept cost more) failed on the
# history's growth. So the rule judges the memory besides the history: the resident memory less
# twice what the history says it keeps (twice: what the allocator and the sanitizers add to each
# allocation). Its peak in the last third of the run may exceed its peak in the middle third by
# at most 8 MB; before the middle third the program is still warming up (fonts, the sound device,
# the first dialogs). Fewer than six samples are too few to judge.
set -euo pipefail

LIMIT_KB=8192
HISTORY_WEIGHT=2

awk -v limit="$LIMIT_KB" -v weight="$HISTORY_WEIGHT" '
  NF >= 2 { rss[n] = $1; history[n] = int($2 / 1024); n++ }
  function peak(values, from, to,   i, m) {
    m = values[from]
    for (i = from + 1; i < to; i++) if (values[i] > m) m = values[i]
    return m
  }
  END {
    if (n < 6) {
      printf "soak: too short to judge memory (%d samples)\n", n
      exit 0
    }
    for (i = 0; i < n; i++) besides[i] = rss[i] - weight * history[i]
    a = int(n / 3); b = int(2 * n / 3)
    printf "soak: peak rss middle third %dkB, last third %dkB; undo history %dkB -> %dkB\n", \
      peak(rss, a, b), peak(rss, b, n), history[a], history[n - 1]
    grown = peak(besides, b, n) - peak(besides, a, b)
    printf "soak: besides the history the last third peaked %dkB above the middle (limit %dkB)\n", grown, limit
    if (grown > limit) { print "soak: memory keeps growing"; exit 1 }
  }' "$1"
