#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmarks' key streams: random keys of KEYS (a key a line), 12 to a
# line, until BYTES: MODE whole, cut (half of them cut to a random start),
# lead (the first two letters "??"), esc (each after an ESC).
# Usage: bench/key_stream.sh KEYS SEED BYTES MODE
set -euo pipefail
awk -v seed="$2" -v bytes="$3" -v mode="$4" 'BEGIN { srand(seed) } { k[NR] = $1 } END {
  while (n < bytes) {
    x = k[int(rand() * NR) + 1]; l = length(x)
    if (mode == "cut" && rand() < 0.5) x = substr(x, 1, 1 + int(rand() * l))
    if (mode == "lead") { if (l < 3) continue; x = "??" substr(x, 3) }
    if (mode == "esc") x = sprintf("%c", 27) x
    printf "%s%s", x, (++i % 12 == 0 ? "\n" : " "); n += length(x) + 1
  } }' "$1"
