#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory of each program on 1 MiB and 64 MiB of ordinary
# lines, and on input of hostile shapes (256 MiB of NUL bytes, 256 MiB of GB
# text without a newline, a table whose one line holds every character):
# it must not grow with the input. Run from the top of the tree after a
# build (make); prints one line per program and input, in KiB.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v /usr/bin/time >/dev/null 2>&1 || { echo "needs /usr/bin/time (Debian package time)"; exit 1; }

"$bin/tabulon/tabulon" -mg < "$top/data/wubi-gb.tab" > "$work/wubi.dic"
# Ordinary lines: the sample poems, their QuWei numbers, and Wubi keys.
"$bin/lexitor/lexitor" -ig -oq < "$top/data/tang-gb.txt" > "$work/quwei.txt"
grep -o '^[a-y]\{1,4\} ' "$top/data/wubi-gb.tab" | tr -d ' ' | paste -sd' ' | fold -w 60 > "$work/keys.txt"

grow() {  # grow FILE SIZE_MIB OUT
  size=$(($2 * 1024 * 1024))
  : > "$3"
  while [ "$(wc -c < "$3")" -lt "$size" ]; do cat "$1" "$1" "$1" "$1" >> "$3"; done
  head -c "$size" "$3" > "$3.cut" && mv "$3.cut" "$3"
}

peak() {  # peak LABEL INPUT COMMAND...
  label=$1; input=$2; shift 2
  kib=$( (cd "$work" && /usr/bin/time -f %M "$@" < "$input" > /dev/null) 2>&1 | tail -n 1)
  printf '%-28s %8s KiB\n' "$label" "$kib"
}

for mib in 1 64; do
  grow "$top/data/tang-gb.txt" $mib "$work/text$mib"
  grow "$work/quwei.txt" $mib "$work/quwei$mib"
  grow "$work/keys.txt" $mib "$work/keys$mib"
  # A table: one key and its characters per line.
  grow "$top/data/pinyin-gb.tab" $mib "$work/table$mib"
  peak "tabulon -mg -k6, $mib MiB" "$work/table$mib" "$bin/tabulon/tabulon" -mg -k6
  peak "lexitor -ig -oq, $mib MiB" "$work/text$mib" "$bin/lexitor/lexitor" -ig -oq
  peak "lexitor -iq -og, $mib MiB" "$work/quwei$mib" "$bin/lexitor/lexitor" -iq -og
  peak "lexitor -iwubi.dic -ow, $mib MiB" "$work/keys$mib" "$bin/lexitor/lexitor" -iwubi.dic -ow
  peak "phrasor -c, $mib MiB" "$work/text$mib" env HZINPUTDIR="$work" "$bin/phrasor/phrasor" -c
done

# Hostile shapes: what a line holds is not kept, only a token or a phrase.
head -c 268435456 /dev/zero > "$work/zeros"
awk 'BEGIN { srand(3); for (i = 0; i < 1048576; i++) {
  if (i % 13 == 12) printf "%c%c", 163, 172; else printf "%c%c", 176 + int(rand() * 72), 161 + int(rand() * 94) } }' > "$work/gbline"
grow "$work/gbline" 256 "$work/gb256"
{ echo BEGINDICTIONARY; printf 'all '
  awk 'BEGIN { for (r = 0; r < 72; r++) for (c = 0; c < 94; c++) printf "%c%c", 176 + r, 161 + c }'; echo; } > "$work/oneline.tab"
for shape in zeros gb256; do
  peak "lexitor -ig -oq, $shape" "$work/$shape" "$bin/lexitor/lexitor" -ig -oq
  peak "lexitor -iwubi.dic -og, $shape" "$work/$shape" env HZINPUTDIR="$work" "$bin/lexitor/lexitor" -iwubi.dic -og
  peak "lexitor -iwubi.dic -ow, $shape" "$work/$shape" env HZINPUTDIR="$work" "$bin/lexitor/lexitor" -iwubi.dic -ow
  peak "phrasor -c, $shape" "$work/$shape" env HZINPUTDIR="$work" "$bin/phrasor/phrasor" -c
  peak "tabulon -mg, $shape" "$work/$shape" "$bin/tabulon/tabulon" -mg
done
peak "tabulon -mg, one line of all" "$work/oneline.tab" "$bin/tabulon/tabulon" -mg
