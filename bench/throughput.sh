#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process throughput: each program case beside iconv and cat on the
# same bytes, several runs each, the median in MiB/s and the ratios.
# Usage: bench/throughput.sh [MiB] [runs]   (after make; defaults 64 and 5)
# With AGAINST=DIR (another build's directory, such as that of the last
# landed commit), each case is timed instead by turns with run_pairs
# against the same command of that build, pinned to one processor (CPU,
# default 1): "B/A" above 1 is this build faster.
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

# A deterministic GB corpus with phrases, as real text has them.
"$top/bench/gb_corpus.sh" "$mib" "$work/corpus"
"$bin/lexitor/lexitor" -ig -oq < "$work/corpus" | tr -d '\r' > "$work/quwei"
# Key streams: every whole key of the dictionary, and two fixed letters and '?'.
sed -n 's/^\([a-y]\{4\}\) .*/\1/p' "$work/wubi.tab" | paste -sd' ' - | fold -s -w 72 > "$work/keys.chunk"
awk 'BEGIN { for (i = 0; i < 25; i++) for (j = 0; j < 25; j++) printf "%c%c? %s", 97 + i, 97 + j, (j % 12 == 11 ? "\n" : "") }' > "$work/wild.chunk"
for k in keys wild; do
  : > "$work/$k"
  while [ "$(wc -c < "$work/$k")" -lt $((mib * 1048576 / 8)) ]; do cat "$work/$k.chunk" "$work/$k.chunk" >> "$work/$k"; done
done
# Real keys: the shipped Wubi and pinyin tables, compiled; a stream of their
# keys, half of them whole and half cut short (a random start of the key),
# and one of the pinyin syllables. Wildcard tokens of the Wubi keys with the
# first two letters unknown ("??" and the rest), and preview tokens (ESC and
# a key) against a dictionary whose preview section is full: 10,921 records.
"$bin/tabulon/tabulon" -mg < "$top/data/wubi-gb.tab" > "$work/realwubi.dic" 2> /dev/null
"$bin/tabulon/tabulon" -mg -k6 < "$top/data/pinyin-gb.tab" > "$work/realpinyin.dic" 2> /dev/null
keys_of() { "$bin/untabulon/untabulon" "$1" | tr -d '\r' | sed -n '/^BEGINDICTIONARY$/,$p' | sed 1d | awk '{ print $1 }'; }
keys_of "$work/realwubi.dic" > "$work/realwubi.keys"
keys_of "$work/realpinyin.dic" > "$work/realpinyin.keys"
stream() { "$top/bench/key_stream.sh" "$@"; }
stream "$work/realwubi.keys" 5 $((mib * 1048576 / 8)) cut > "$work/realwubi"
stream "$work/realpinyin.keys" 6 $((mib * 1048576 / 32)) whole > "$work/realpinyin"
stream "$work/realwubi.keys" 7 $((mib * 1048576 / 32)) lead > "$work/leadwild"
awk 'BEGIN { print "BEGINPREVIEW"; for (r = 0; r < 10921; r++)
  printf "%c%c%c%c %c%c\n", 97 + r % 25, 97 + int(r / 25) % 25, 97 + int(r / 625) % 25, 97 + (r * 7) % 25, 176 + int(r / 94) % 72, 161 + r % 94 }' |
  cat - "$work/wubi.tab" | "$bin/tabulon/tabulon" -mg > "$work/preview.dic" 2> /dev/null
awk 'BEGIN { for (r = 0; r < 10921; r++)
  printf "%c%c%c%c\n", 97 + r % 25, 97 + int(r / 25) % 25, 97 + int(r / 625) % 25, 97 + (r * 7) % 25 }' > "$work/preview.keys"
stream "$work/preview.keys" 8 $((mib * 1048576 / 32)) esc > "$work/previewkeys"
# Big5 text: level-1 characters, uniform, lines of 30; and the Cangjie dictionary.
awk -v bytes=$((mib * 1048576 / 4)) 'BEGIN { srand(9); while (n < bytes) { line = ""
  for (i = 0; i < 30; i++) { lead = 164 + int(rand() * 35); t = int(rand() * 157); trail = t < 63 ? 64 + t : 161 + t - 63
    if (lead == 198 && trail > 126) trail = 64; line = line sprintf("%c%c", lead, trail) }
  print line; n += 61 } }' > "$work/big5"
"$bin/tabulon/tabulon" -mb -k5 < "$top/data/cangjie-big5.tab" > "$work/cangjie.dic" 2> /dev/null
# The same tables in GBK and Big5-HKSCS: the GB corpus is GBK text as it
# stands (GB 2312 is a part of GBK, with the same codes), and the Big5 text
# is Big5-HKSCS text.
"$bin/tabulon/tabulon" -mk < "$work/wubi.tab" > "$work/wubik.dic"
iconv -f BIG5 -t UTF-8 "$top/data/cangjie-big5.tab" | iconv -f UTF-8 -t BIG5-HKSCS | "$bin/tabulon/tabulon" -ms -k5 > "$work/cangjies.dic" 2> /dev/null
# The GB corpus in UTF-8, cut to the same size at a line end.
iconv -f GB2312 -t UTF-8 "$work/corpus" > "$work/utf8.all"
head -c $((mib * 1048576)) "$work/utf8.all" > "$work/utf8.cut"
head -n "$(($(wc -l < "$work/utf8.cut") - 1))" "$work/utf8.cut" > "$work/utf8"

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

[ -n "${AGAINST:-}" ] && echo "case, against $AGAINST" ||
  printf '%-34s %10s %10s %10s %10s\n' "case" "MiB/s" "iconv" "x iconv" "x cat"
# The case, iconv and cat take turns run by run, so that a change in the
# machine's speed during the measurement touches all three alike.
against() {  # against LABEL INPUT COMMAND...: this build and AGAINST's by turns
  local label=$1 input=$2; shift 2
  [ "$1" = sh ] && return  # a pipeline, which run_pairs does not take
  local ours="$*" theirs
  theirs=${ours//$bin/$AGAINST}
  printf '%-34s ' "$label"
  taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$ours <$input >/dev/null" "$theirs <$input >/dev/null" \
    2> /dev/null | tail -n 1
}
report() {  # report LABEL INPUT COMMAND...
  local label=$1 input=$2; shift 2
  [ -n "${AGAINST:-}" ] && { against "$label" "$input" "$@"; return; }
  local size t ti tc r
  size=$(wc -c < "$input")
  : > "$work/t.case"; : > "$work/t.iconv"; : > "$work/t.cat"
  for ((r = 0; r < runs; r++)); do
    run_once "$input" "$@" >> "$work/t.case"
    run_once "$input" iconv -f "${from:-GB2312}" -t "${to:-UTF-8}" -c >> "$work/t.iconv"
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
report "lexitor -iwubi.dic -og (real keys)" realwubi "$bin/lexitor/lexitor" -irealwubi.dic -og
report "lexitor -ipinyin.dic -og (pinyin)" realpinyin "$bin/lexitor/lexitor" -irealpinyin.dic -og
report "lexitor -iwubi.dic -ow (??xy)" leadwild "$bin/lexitor/lexitor" -irealwubi.dic -ow
report "lexitor -ow (ESC, 10,921 records)" previewkeys "$bin/lexitor/lexitor" -ipreview.dic -ow
from=BIG5 report "lexitor -ib -ocangjie.dic" big5 "$bin/lexitor/lexitor" -ib -ocangjie.dic
report "lexitor -ik -owubik.dic (GBK)" corpus "$bin/lexitor/lexitor" -ik -owubik.dic
report "lexitor -iwubik.dic -ok (GBK keys)" keys "$bin/lexitor/lexitor" -iwubik.dic -ok
from=BIG5-HKSCS report "lexitor -is -ocangjies.dic (HKSCS)" big5 "$bin/lexitor/lexitor" -is -ocangjies.dic
# UTF-8 text, against iconv to GB 2312 alone, and the pipeline -u replaces.
from=UTF-8 to=GB2312 report "lexitor -ig -owubi.dic -u (UTF-8)" utf8 "$bin/lexitor/lexitor" -ig -owubi.dic -u
from=UTF-8 to=GB2312 report "iconv | lexitor -ig -owubi.dic | iconv" utf8 sh -c \
  "iconv -f UTF-8 -t GB2312 | '$bin/lexitor/lexitor' -ig -owubi.dic | iconv -f GB2312 -t UTF-8"
report "lexitor -iwubi.dic -og -u (real keys)" realwubi "$bin/lexitor/lexitor" -irealwubi.dic -og -u
from=UTF-8 to=GB2312 report "phrasor -c -u (UTF-8)" utf8 "$bin/phrasor/phrasor" -c -u
report "phrasor -c" corpus "$bin/phrasor/phrasor" -c
report "tabulon -mg (20,000 lines)" table "$bin/tabulon/tabulon" -mg
echo "(x iconv above 1: faster than iconv on the same bytes; x cat: the share of cat's speed)"

# Start-up: a run on one short line, against cat on the same line.
echo "ab" > short
[ -n "${AGAINST:-}" ] && printf '\nstart-up, one line of input\n' ||
  printf '\n%-34s %10s %10s %10s\n' "start-up, one line of input" "ms" "cat ms" "x cat time"
startup() {  # startup LABEL COMMAND...
  local label=$1; shift
  [ -n "${AGAINST:-}" ] && { against "$label" short "$@"; return; }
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
