#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the benchmarks' GB corpus of MiB mebibytes into FILE.
# Usage: bench/gb_corpus.sh MiB FILE
set -euo pipefail
mib=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
: > "$out"
while [ "$(wc -c < "$out")" -lt $((mib * 1048576)) ]; do cat "$work/chunk" >> "$out"; done
head -c $((mib * 1048576)) "$out" > "$out.cut"
# Cut at a line end so that no character is split.
head -n "$(($(wc -l < "$out.cut") - 1))" "$out.cut" > "$out"
rm -f "$out.cut"
