#!/bin/bash
# Whole-process times of a compile and of the decompile of its dictionary:
# a Big5 table with a key for each of the 13,094 characters, and the
# shipped Cangjie table (2,004 keyed characters). Loops of runs take turns,
# round by round. An empty table and its dictionary (no key at all) give
# what each program costs before it has any key to handle.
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
: > "$work/empty.tab"
"$bin/tabulon/tabulon" -mb -k5 < "$work/empty.tab" > "$work/empty.dic"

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

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for name in full cangjie; do
  : > "$work/c" && : > "$work/d" && : > "$work/ce" && : > "$work/de"
  for ((r = 0; r < rounds; r++)); do
    loop_ms compile "$name" >> "$work/c"
    loop_ms decompile "$name" >> "$work/d"
    loop_ms compile empty >> "$work/ce"
    loop_ms decompile empty >> "$work/de"
  done
  c=$(median < "$work/c") d=$(median < "$work/d") ce=$(median < "$work/ce") de=$(median < "$work/de")
  awk -v n="$name" -v c="$c" -v d="$d" -v ce="$ce" -v de="$de" 'BEGIN {
    printf "%-8s compile %.3f ms, decompile %.3f ms: %.2f x; empty: compile %.3f ms, decompile %.3f ms; beyond empty: %.2f x\n",
      n, c / 1000, d / 1000, d / c, ce / 1000, de / 1000, (c - ce > 0 ? (d - de) / (c - ce) : 0) }'
done
