#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process times of a compile and of the decompile of its dictionary:
# a Big5 table with a key for each of the 13,094 characters, and the
# shipped Cangjie table (2,004 keyed characters), the output going to
# /dev/null and to a file. B/A is decompile over compile.
# Usage: bench/round_trip.sh [runs]   (after make; default 1000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
runs=${1:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# Every Big5 character in ETen order (level 1 from 0xA440 to 0xC67E, level 2
# from 0xC940 to 0xF9FE), each with a key of five pseudo-random letters.
awk 'BEGIN {
  srand(5); print "BEGINDICTIONARY"
  for (lead = 164; lead <= 249; lead++) {
    if (lead == 199 || lead == 200) continue
    for (t = 0; t < 157; t++) {
      trail = t < 63 ? 64 + t : 98 + t
      if (lead == 198 && trail >= 161) continue
      key = ""; for (k = 0; k < 5; k++) key = key sprintf("%c", 97 + int(rand() * 26))
      printf "%s %c%c\n", key, lead, trail
    }
  }
}' > "$work/full.tab"
"$bin/tabulon/tabulon" -mb -k5 < "$work/full.tab" > "$work/full.dic"
cp "$top/data/cangjie-big5.tab" "$work/cangjie.tab"
"$bin/tabulon/tabulon" -mb -k5 < "$work/cangjie.tab" > "$work/cangjie.dic"

# Single runs of the two programs take turns (run_pairs); CPU=N pins them
# to one processor, which steadies the figures.
pin=${CPU:+taskset -c $CPU}
for name in full cangjie; do
  for to in /dev/null file; do
    if [ "$to" = file ]; then table="$work/out.tab" dic="$work/out.dic"; else table=/dev/null dic=/dev/null; fi
    echo "$name, output to $to:"
    $pin "$bin/bench/run_pairs" "$runs" "$bin/tabulon/tabulon -mb -k5 <$work/$name.tab >$dic" \
      "$bin/untabulon/untabulon $work/$name.dic >$table" | sed 's/^/  /'
  done
done
