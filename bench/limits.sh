#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lexitor's loops against the limits in bench/limits/: minimal programs that
# write the same bytes (checked with cmp first), by turns with run_pairs,
# pinned to one processor. The text loop -ig -oq against a table of ready
# entries for every pair of bytes; the key streams of throughput.sh (the
# shipped Wubi table's keys, half of them cut short, 12 a line and one a
# line; the pinyin table's keys) against a hash of each key to its ready
# entries; the other text loops of two-byte codes (more sets, entries of
# many lengths) against a table of lexitor's entry for every pair.
# Then the other targets of the loops: -ow beside -og, QuWei and HZ beside
# iconv, and the start-up with a full dictionary beside cat.
# Usage: bench/limits.sh [MiB] [runs]   (after make; defaults 32 and 11; CPU, default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
mib=${1:-32}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pair() {  # pair LABEL OURS LIMIT INPUT
  "$bin/lexitor/lexitor" $2 < "$4" > "$work/ours"
  $3 < "$4" > "$work/limit"
  cmp "$work/ours" "$work/limit" || { echo "the limit of $1 writes other bytes"; exit 1; }
  echo "== $1 ($(($(wc -c < "$4") / 1024)) KiB) against its limit"
  taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$bin/lexitor/lexitor $2 <$4 >/dev/null" \
    "$3 <$4 >/dev/null" 2> /dev/null | tail -n 3
}
"$top/bench/gb_corpus.sh" "$mib" "$work/corpus"
pair "lexitor -ig -oq" "-ig -oq" "$bin/bench/quwei_limit" "$work/corpus"

keys_of() { "$bin/untabulon/untabulon" "$1" | tr -d '\r' | sed -n '/^BEGINDICTIONARY$/,$p' | sed 1d | awk '{ print $1 }'; }
"$bin/tabulon/tabulon" -mg < "$top/data/wubi-gb.tab" > "$work/wubi.dic" 2> /dev/null
"$bin/tabulon/tabulon" -mg -k6 < "$top/data/pinyin-gb.tab" > "$work/pinyin.dic" 2> /dev/null
for t in wubi pinyin; do keys_of "$work/$t.dic" > "$work/$t.keys"; done
"$top/bench/key_stream.sh" "$work/wubi.keys" 5 $((mib * 1048576 / 8)) cut > "$work/wubi.stream"
tr ' ' '\n' < "$work/wubi.stream" > "$work/wubi.one"
"$top/bench/key_stream.sh" "$work/pinyin.keys" 6 $((mib * 1048576 / 32)) whole > "$work/pinyin.stream"
for t in wubi pinyin; do
  python3 "$top/bench/limits/ready_keys.py" "$bin/lexitor/lexitor" "$work/$t.dic" "$work/$t.keys" "$work/$t.stream" \
    "$work/$t.ready"
done
pair "real Wubi keys, 12 a line" "-i$work/wubi.dic -og" "$bin/bench/keys_limit $work/wubi.ready" "$work/wubi.stream"
pair "real Wubi keys, one a line" "-i$work/wubi.dic -og" "$bin/bench/keys_limit $work/wubi.ready" "$work/wubi.one"
pair "pinyin keys" "-i$work/pinyin.dic -og" "$bin/bench/keys_limit $work/pinyin.ready" "$work/pinyin.stream"

# The other text loops of two-byte codes, against the same loop over a table
# of lexitor's own entry for every pair (limits/ready_pairs.py): keys of
# many lengths as entries, of strides 8 (Wubi) and 16 (pinyin), and the Big5,
# GBK and Big5-HKSCS sets. Big5 text: level-1 characters, lines of 30.
awk -v bytes=$((mib * 1048576 / 4)) 'BEGIN { srand(9); while (n < bytes) { line = ""
  for (i = 0; i < 30; i++) { lead = 164 + int(rand() * 35); t = int(rand() * 157); trail = t < 63 ? 64 + t : 161 + t - 63
    if (lead == 198 && trail > 126) trail = 64; line = line sprintf("%c%c", lead, trail) }
  print line; n += 61 } }' > "$work/big5"
"$bin/tabulon/tabulon" -mb -k5 < "$top/data/cangjie-big5.tab" > "$work/cangjie.dic" 2> /dev/null
iconv -f BIG5 -t UTF-8 "$top/data/cangjie-big5.tab" | iconv -f UTF-8 -t BIG5-HKSCS |
  "$bin/tabulon/tabulon" -ms -k5 > "$work/cangjies.dic" 2> /dev/null
"$bin/tabulon/tabulon" -mk < "$top/data/wubi-gb.tab" > "$work/wubik.dic" 2> /dev/null
by_pairs() {  # by_pairs LABEL ARGS INPUT [hz]
  python3 "$top/bench/limits/ready_pairs.py" "$work/pairs" "$bin/lexitor/lexitor" $2
  pair "$1" "$2" "$bin/bench/pairs_limit $work/pairs ${4:-}" "$3"
}
by_pairs "lexitor -ig -owubi.dic (the Wubi table's keys)" "-ig -o$work/wubi.dic" "$work/corpus"
by_pairs "lexitor -ig -opinyin.dic (entries of stride 16)" "-ig -o$work/pinyin.dic" "$work/corpus"
by_pairs "lexitor -ib -ocangjie.dic (Big5)" "-ib -o$work/cangjie.dic" "$work/big5"
by_pairs "lexitor -ik -owubik.dic (GBK)" "-ik -o$work/wubik.dic" "$work/corpus"
by_pairs "lexitor -is -ocangjies.dic (Big5-HKSCS)" "-is -o$work/cangjies.dic" "$work/big5"

# The targets measured against another program than a limit: by turns with
# run_pairs, pinned, as above ("B/A": how many times the time of A B takes).
beside() {  # beside LABEL A B INPUT
  echo "== $1 ($(($(wc -c < "$4") / 1024)) KiB)"
  taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$2 <$4 >/dev/null" "$3 <$4 >/dev/null" 2> /dev/null | tail -n 3
}
beside "-ow against -og on the real Wubi keys" "$bin/lexitor/lexitor -i$work/wubi.dic -ow" \
  "$bin/lexitor/lexitor -i$work/wubi.dic -og" "$work/wubi.stream"
"$bin/lexitor/lexitor" -ig -oq < "$work/corpus" | tr -d '\r' > "$work/quwei"
beside "-iq -og against iconv" "$bin/lexitor/lexitor -iq -og" "/usr/bin/iconv -f GB2312 -t UTF-8 -c" "$work/quwei"
beside "-iq -og -h (HZ out) against iconv" "$bin/lexitor/lexitor -iq -og -h" "/usr/bin/iconv -f GB2312 -t UTF-8 -c" \
  "$work/quwei"
# HZ text in, against its limit, and against iconv, which reads no HZ here
# and takes the same text in GB codes.
python3 -c 'import sys; open(sys.argv[2], "wb").write(open(sys.argv[1], "rb").read().decode("gb2312").encode("hz"))' \
  "$work/corpus" "$work/hz"
by_pairs "lexitor -ig -h -oq (HZ text in)" "-ig -h -oq" "$work/hz" hz
echo "== -ig -h -oq (HZ text in, $(($(wc -c < "$work/hz") / 1024)) KiB) against iconv on the same text in GB codes"
taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$bin/lexitor/lexitor -ig -h -oq <$work/hz >/dev/null" \
  "/usr/bin/iconv -f GB2312 -t UTF-8 -c <$work/corpus >/dev/null" 2> /dev/null | tail -n 3
# Start-up on one short line, with a dictionary that keys every GB character.
awk 'BEGIN { print "BEGINDICTIONARY"; for (i = 0; i < 6768; i++)
  printf "%c%c%c%c %c%c\n", 97 + i % 25, 97 + int(i / 25) % 25, 97 + int(i / 625) % 25, 97 + (i * 7) % 25,
    176 + int(i / 94), 161 + i % 94 }' | "$bin/tabulon/tabulon" -mg > "$work/full.dic" 2> /dev/null
echo "ab" > "$work/short"
for out in -og -ow; do
  echo "== start-up of -ifull.dic $out on one short line, against cat"
  taskset -c "${CPU:-1}" "$bin/bench/run_pairs" 101 "$bin/lexitor/lexitor -i$work/full.dic $out <$work/short >/dev/null" \
    "/usr/bin/cat <$work/short >/dev/null" 2> /dev/null | tail -n 3
done
