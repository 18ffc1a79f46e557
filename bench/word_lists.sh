#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# phrasor -l on a word list of a million words (Rime wubi86's phrases, over
# and over) beside iconv on the same bytes, by turns with run_pairs: by the
# sample wubi.dic (its GB 2312 characters, UTF-8 words), and by Rime's
# wubi86 table read whole, with the time that reading takes alone.
# Usage: bench/word_lists.sh [runs]   (after make; default 7; pinned to CPU, default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
runs=${1:-7}
yaml=/usr/share/rime-data/wubi86.dict.yaml
[ -f "$yaml" ] || { echo "$yaml not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n '/^\.\.\.$/,$p' "$yaml" | awk -F '\t' 'NF >= 2 && length($1) > 1 && $0 !~ /^#/ { print $1 }' > "$work/phrases"
: > "$work/words"
while [ "$(wc -l < "$work/words")" -lt 1000000 ]; do cat "$work/phrases" >> "$work/words"; done
head -n 1000000 "$work/words" > "$work/list"
echo "$(wc -l < "$work/list") words, $(($(wc -c < "$work/list") / 1024)) KiB"
export HZINPUTDIR="$bin/dictionaries"
pair() {
  echo "== $1"
  taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$2" "/usr/bin/iconv -f UTF-8 -t UTF-16 $work/list >/dev/null" 2> /dev/null | tail -n 3
}
pair "wubi.dic, -u -l -p longest" "$bin/phrasor/phrasor -c -u -l -p longest <$work/list >/dev/null"
pair "wubi86.dict.yaml, -l -o rime" "$bin/phrasor/phrasor -c -f rime -d $yaml -l -o rime <$work/list >/dev/null"
pair "wubi86.dict.yaml read alone" "$bin/phrasor/phrasor -c -f rime -d $yaml -l -o rime </dev/null >/dev/null"
