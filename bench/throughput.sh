#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process throughput: each program case beside iconv and cat on the
# same bytes, several runs each, the median in MiB/s and the ratios.
# Usage: bench/throughput.sh [MiB] [runs]   (after make; defaults 64 and 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
mib=${1:-64}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C HZINPUTDIR="$work"

# A Wubi-style dictionary with a four-letter key for every GB character, so
# that every phrase of the corpus gets a code.
awk 'BEGIN { for (r = 0; r < 72; r++) for (c = 0; c < 94; c++) {
  i = r * 94 + c
  printf "%c%c%c%c %c%c\n", 97 + i % 25, 97 + int(i / 25) % 25, 97 + int(i / 625) % 25, 97 + (i * 7) % 25, 176 + r, 161 + c } }' |
  sed '1i BEGINDICTIONARY' > "$work/wubi.tab"
"$bin/tabulon/tabulon" -mg < "$work/wubi.tab" > "$work/wubi.dic"

# A deterministic GB corpus: lines of 8 to 40 characters with a GB comma
# now and then, so that the text has phrases. Characters follow the
# frequency law of real text (Zipf: the character of rank r has weight 1/r),
# the ranks spread over the whole GB 2312 set by a fixed permutation.
awk -v seed=1 'BEGIN {
  srand(seed)
  n = 0
  for (area = 16; area <= 87; area++) for (pos = 1; pos <= 94; pos++)
    if (!(area == 55 && pos > 89)) code[n++] = sprintf("%c%c", 160 + area, 160 + pos)
  for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = code[i]; code[i] = code[j]; code[j] = t }
  for (r = 0; r < n; r++) { sum += 1 / (r + 1); cum[r] = sum }
  while (total < 1048576) {
    len = 8 + int(rand() * 33); line = ""
    for (i = 0; i < len; i++) {
      if (rand() < 0.12) { line = line sprintf("%c%c", 163, 172); continue }
      x = rand() * sum; lo = 0; hi = n - 1
      while (lo < hi) { mid = int((lo + hi) / 2); if (cum[mid] < x) lo = mid + 1; else hi = mid }
      line = line code[lo]
    }
    print line; total += length(line) + 1
  }
}' > "$work/chunk"
: > "$work/corpus"
while [ "$(wc -c < "$work/corpus")" -lt $((mib * 1048576)) ]; do cat "$work/chunk" >> "$work/corpus"; done
head -c $((mib * 1048576)) "$work/corpus" > "$work/corpus.cut"
# Cut at a line end so that no character is split.
head -n "$(($(wc -l < "$work/corpus.cut") - 1))" "$work/corpus.cut" > "$work/corpus"
"$bin/lexitor/lexitor" -ig -oq < "$work/corpus" | tr -d '\r' > "$work/quwei"
# Key streams: every whole key of the dictionary, and two fixed letters and '?'.
sed -n 's/^\([a-y]\{4\}\) .*/\1/p' "$work/wubi.tab" | paste -sd' ' - | fold -s -w 72 > "$work/keys.chunk"
awk 'BEGIN { for (i = 0; i < 25; i++) for (j = 0; j < 25; j++) printf "%c%c? %s", 97 + i, 97 + j, (j % 12 == 11 ? "\n" : "") }' > "$work/wild.chunk"
for k in keys wild; do
  : > "$work/$k"
  while [ "$(wc -c < "$work/$k")" -lt $((mib * 1048576 / 8)) ]; do cat "$work/$k.chunk" "$work/$k.chunk" >> "$work/$k"; done
done
# A table of 20,000 lines: a key and a few characters each.
awk 'BEGIN { srand(2); for (l = 0; l < 20000; l++) {
  printf "%c%c%c%c ", 97 + l % 25, 97 + int(l / 25) % 25, 97 + int(l / 625) % 25, 97 + int(l / 15625) % 25
  for (i = 0; i < 4; i++) printf "%c%c", 176 + int(rand() * 72), 161 + int(rand() * 94)
  print "" } }' | sed '1i BEGINDICTIONARY' > "$work/table"

# Wall time in seconds of one run, stdin from a file, output discarded.
run_once() {
  local input=$1; shift
  local t0 t1
  t0=$(date +%s%N)
  "$@" < "$input" > /dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] / 1e6 }'; }

printf '%-34s %10s %10s %10s %10s\n' "case" "MiB/s" "iconv" "x iconv" "x cat"
# The case, iconv and cat take turns run by run, so that a change in the
# machine's speed during the measurement touches all three alike.
report() {  # report LABEL INPUT COMMAND...
  local label=$1 input=$2; shift 2
  local size t ti tc r
  size=$(wc -c < "$input")
  : > "$work/t.case"; : > "$work/t.iconv"; : > "$work/t.cat"
  for ((r = 0; r < runs; r++)); do
    run_once "$input" "$@" >> "$work/t.case"
    run_once "$input" iconv -f GB2312 -t UTF-8 -c >> "$work/t.iconv"
    run_once "$input" cat >> "$work/t.cat"
  done
  t=$(median < "$work/t.case")
  ti=$(median < "$work/t.iconv")
  tc=$(median < "$work/t.cat")
  awk -v l="$label" -v s="$size" -v t="$t" -v ti="$ti" -v tc="$tc" 'BEGIN {
    m = s / 1048576; printf "%-34s %10.1f %10.1f %10.2f %10.2f\n", l, m / t, m / ti, ti / t, tc / t }'
}
cd "$work"
report "lexitor -ig -oq" corpus "$bin/lexitor/lexitor" -ig -oq
report "lexitor -iq -og" quwei "$bin/lexitor/lexitor" -iq -og
report "lexitor -iq -og -h" quwei "$bin/lexitor/lexitor" -iq -og -h
report "lexitor -ig -owubi.dic" corpus "$bin/lexitor/lexitor" -ig -owubi.dic
report "lexitor -iwubi.dic -og (keys)" keys "$bin/lexitor/lexitor" -iwubi.dic -og
report "lexitor -iwubi.dic -ow (ab?)" wild "$bin/lexitor/lexitor" -iwubi.dic -ow
report "phrasor -c" corpus "$bin/phrasor/phrasor" -c
report "tabulon -mg (20,000 lines)" table "$bin/tabulon/tabulon" -mg
echo "(x iconv above 1: faster than iconv on the same bytes; x cat: the share of cat's speed)"

# Start-up: a run on one short line, against cat on the same line.
echo "ab" > short
printf '\n%-34s %10s %10s %10s\n' "start-up, one line of input" "ms" "cat ms" "x cat time"
startup() {  # startup LABEL COMMAND...
  local label=$1; shift
  : > "$work/s.case"; : > "$work/s.cat"
  for ((r = 0; r < 20; r++)); do
    run_once short "$@" >> "$work/s.case"
    run_once short cat >> "$work/s.cat"
  done
  awk -v l="$label" -v t="$(median < "$work/s.case")" -v tc="$(median < "$work/s.cat")" 'BEGIN {
    printf "%-34s %10.2f %10.2f %10.2f\n", l, t * 1000, tc * 1000, t / tc }'
}
startup "lexitor -iwubi.dic -og" "$bin/lexitor/lexitor" -iwubi.dic -og
startup "lexitor -iwubi.dic -ow" "$bin/lexitor/lexitor" -iwubi.dic -ow
startup "phrasor -c" "$bin/phrasor/phrasor" -c
startup "tabulon -mg" "$bin/tabulon/tabulon" -mg
