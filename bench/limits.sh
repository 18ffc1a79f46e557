#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lexitor's loops against the limits in bench/limits/: minimal programs that
# write the same bytes (checked with cmp first), by turns with run_pairs,
# pinned to one processor. The text loop -ig -oq against a table of ready
# entries for every pair of bytes; the key streams of throughput.sh (the
# shipped Wubi table's keys, half of them cut short, 12 a line and one a
# line; the pinyin table's keys) against a hash of each key to its ready
# entries.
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
# HZ text in: iconv here reads no HZ, so it takes the same text in GB codes.
python3 -c 'import sys; open(sys.argv[2], "wb").write(open(sys.argv[1], "rb").read().decode("gb2312").encode("hz"))' \
  "$work/corpus" "$work/hz"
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
