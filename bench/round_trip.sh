#!/bin/bash
# Whole-process times of a compile and of the decompile of its dictionary:
# a Big5 table with a key for each of the 13,094 characters, and the
# shipped Cangjie table (2,004 keyed characters). Loops of runs take turns,
# round by round; a program that only prints its usage gives the start-up.
# Usage: bench/round_trip.sh [runs per loop] [rounds]   (after make)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
runs=${1:-200}
rounds=${2:-7}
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

# Milliseconds a run of the command, over a loop of $runs runs.
loop_ms() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@"; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}
compile() { "$bin/tabulon/tabulon" -mb -k5 < "$work/$1.tab" > /dev/null; }
decompile() { "$bin/untabulon/untabulon" "$work/$1.dic" > /dev/null; }
startup() { "$bin/untabulon/untabulon" -x 2> /dev/null || true; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for name in full cangjie; do
  : > "$work/c" && : > "$work/d" && : > "$work/s"
  for ((r = 0; r < rounds; r++)); do
    loop_ms compile "$name" >> "$work/c"
    loop_ms decompile "$name" >> "$work/d"
    loop_ms startup >> "$work/s"
  done
  c=$(median < "$work/c") d=$(median < "$work/d") s=$(median < "$work/s")
  awk -v n="$name" -v c="$c" -v d="$d" -v s="$s" 'BEGIN {
    printf "%-8s compile %.3f ms  decompile %.3f ms  start-up %.3f ms  decompile/compile %.2f  beyond start-up %.2f\n",
      n, c / 1000, d / 1000, s / 1000, d / c, (d - s) / (c - s) }'
done
