#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole tables in GBK and Big5-HKSCS: fcitx5's wbx with -mk, Rime's
# cangjie5 and ibus-table's cantonese with -ms. What tabimport keys agrees
# with an independent count (python3 and iconv: the single characters of
# the source that iconv writes as one code of the set); each dictionary,
# taken out in every format and brought back in, gives every character
# its key again; and 32 MiB of GBK text, characters beyond GB 2312
# included, through lexitor -ik -owbx-gbk.dic gives what iconv and the
# table give, and its keys lead back to their characters.
# Usage: wide_sets_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
command -v python3 > /dev/null || { echo "python3 not installed: skipped"; exit 77; }
command -v libime_tabledict > /dev/null || { echo "libime-bin not installed: skipped"; exit 77; }
. "$(dirname "$0")/../support/peer_packages.sh"
for f in /usr/share/libime/wbx.main.dict /usr/share/rime-data/cangjie5.dict.yaml /usr/share/ibus-table/tables/cantonese.db; do
  [ -f "$f" ] || { echo "$f not installed (Debian package $(package_of "$f")): skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
status=0
fail() { echo "FAIL: $*"; status=1; }
libime_tabledict -d /usr/share/libime/wbx.main.dict "$work/wbx.txt" 2> /dev/null

# compile NAME: the dictionary of NAME.tab, with the command its comment gives.
compile() {
  local table=$1 args
  args=$(sed -n 's/^# Compile it with: tabulon \(.*\) < table > dictionary\r\{0,1\}$/\1/p' "$work/$table.tab")
  eval "set -- $args"
  "$build/tabulon/tabulon" "$@" < "$work/$table.tab" > "$work/$table.dic" 2> /dev/null || fail "$table: tabulon $*"
}
# The key and code pairs of a dictionary, its slots' and its records', sorted.
pairs() {
  "$build/untabulon/untabulon" "$1" 2> /dev/null | tr -d '\r' | grep -a -v '^#' | grep -a -v '^BEGIN' |
    LC_ALL=C awk '{ n = length($2); for (i = 1; i <= n; i += 2) print $1, substr($2, i, 2) }' | LC_ALL=C sort -u
}
keyed() { sed -n 's/^# Imported by tabimport .*: \([0-9]*\) keyed characters\.\r\{0,1\}$/\1/p' "$1"; }

for t in "wbx-gbk fcitx -mk $work/wbx.txt GBK -mg" \
         "cangjie5-hkscs rime -ms /usr/share/rime-data/cangjie5.dict.yaml BIG5-HKSCS -mb" \
         "cantonese-hkscs ibus -ms /usr/share/ibus-table/tables/cantonese.db BIG5-HKSCS -mb"; do
  read -r name format mode source charset narrow <<< "$t"
  "$build/tabimport/tabimport" -f "$format" "$mode" "$source" > "$work/$name.tab" 2> "$work/$name.err" ||
    { fail "$name: tabimport: $(cat "$work/$name.err")"; continue; }
  "$build/tabimport/tabimport" -f "$format" "$narrow" "$source" > "$work/$name.narrow" 2> /dev/null
  compile "$name"
  ours=$(keyed "$work/$name.tab")
  theirs=$(PYTHONPATH="$(cd "$(dirname "$0")/../support" && pwd)" python3 - "$format" "$source" "$charset" <<'PY'
import subprocess, sys
from peer_tables import entries
kind, path, charset = sys.argv[1:]
# Private use names no character a peer knows; ASCII is no character of a set.
chars = sorted({t for k, t in entries(kind, path) if len(t) == 1 and k and ord(t) >= 0x80 and not 0xE000 <= ord(t) <= 0xF8FF})
out = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", charset], input="".join(c + "\n" for c in chars).encode(),
                     capture_output=True).stdout.split(b"\n")
print(sum(len(code) == 2 for code in out[:len(chars)]))
PY
)
  narrow_count=$(keyed "$work/$name.narrow")
  echo "$name: $ours keyed characters (python3 and iconv count $theirs); $narrow $narrow_count, so $((ours - narrow_count)) arrive beyond it"
  echo "  $(tr '\n' ' ' < "$work/$name.err")"
  [ "$ours" = "$theirs" ] || fail "$name: tabimport keys $ours characters, the independent count is $theirs"
  [ "$name" != wbx-gbk ] || [ "$ours" -ge 20000 ] || fail "wbx-gbk: only $ours characters keyed"
  [ "$((ours - narrow_count))" -gt 0 ] || fail "$name: nothing beyond $narrow"

  # Out in every format and back in: every key and character pair again,
  # in a slot or a preview record (which key a slot takes may change: the
  # formats keep no exclude patterns).
  pairs "$work/$name.dic" > "$work/$name.pairs"
  echo "  $(wc -l < "$work/$name.pairs") key and character pairs, out and back in the fcitx, ibus, rime and utf8 formats"
  for f in fcitx ibus rime utf8; do
    "$build/untabulon/untabulon" -f "$f" -n "$(echo "$name" | tr -- - _)" "$work/$name.dic" > "$work/$name.$f" 2> /dev/null ||
      fail "$name: untabulon -f $f"
    "$build/tabimport/tabimport" -f "$f" "$mode" "$work/$name.$f" > "$work/$name-$f.tab" 2> /dev/null ||
      fail "$name: tabimport -f $f of untabulon's output"
    compile "$name-$f"
    pairs "$work/$name-$f.dic" | cmp -s - "$work/$name.pairs" ||
      fail "$name: the round trip through -f $f changes the pairs ($(pairs "$work/$name-$f.dic" | wc -l) against $(wc -l < "$work/$name.pairs"))"
  done
done

# 32 MiB of GBK text: the Tang poems of the samples with three characters
# beyond GB 2312 after each line, repeated; the reference of one block is
# made from iconv's GBK codes and the slots of the dictionary.
top=$(cd "$(dirname "$0")/../.." && pwd)
python3 - "$top/data/tang-gb.txt" "$work/wbx-gbk.dic" "$build/lexitor/lexitor" <<'PY' || status=1
import subprocess, sys
poems, dic, lexitor = sys.argv[1:]
text = open(poems, "rb").read().decode("gb2312").replace("\r", "")
d = open(dic, "rb").read().replace(b"\r\n", b"\n")  # a text-mode file: each 0x0A stored as CR LF
width = d[1]
keys = {}  # GBK code -> key
for i in range(126 * 190):
    key = d[16 + i * width:16 + (i + 1) * width].split(b"\0")[0]
    lead, place = 0x81 + i // 190, i % 190
    if key:
        keys[bytes([lead, 0x40 + place if place < 63 else 0x80 + place - 63])] = key
def beyond_gb2312(code):
    try:
        code.decode("gb2312")
        return False
    except UnicodeDecodeError:
        return True
beyond = [code.decode("gbk") for code in keys if beyond_gb2312(code)][::37]
lines = text.rstrip("\n").split("\n")
block = "".join(line + "".join(beyond[(n * 7 + k) % len(beyond)] for k in range(3)) + "\n" for n, line in enumerate(lines))
raw = subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], input=block.encode(), capture_output=True, check=True).stdout
out = bytearray()
for line in raw.split(b"\n")[:-1]:
    cur = bytearray()
    i = 0
    while i < len(line):
        if line[i] < 0x80:
            i += 1
            continue
        code = bytes(line[i:i + 2])
        i += 2
        cur += code + keys.get(code, b"") + b" "
        if len(cur) >= 67:
            out += cur + b"\r\n"
            cur = bytearray()
    if cur:
        out += cur + b"\r\n"
times = 32 * 1048576 // len(raw) + 1
run = subprocess.run([lexitor, "-ik", "-o" + dic], input=raw * times, capture_output=True)
failed = False
if run.returncode != 0 or run.stdout != bytes(out) * times:
    print(f"FAIL: lexitor -ik -owbx-gbk.dic on {len(raw) * times} bytes of GBK text differs from the reference")
    failed = True
# And back: every key typed finds its character among its candidates.
typed = b"".join(k + b" " for k in sorted(set(keys.values()))) + b"\n"
back = subprocess.run([lexitor, "-i" + dic, "-ok"], input=typed, capture_output=True).stdout
# Each entry is a code, after the echo of its key where it is the first.
found, key = set(), b""
for item in back.replace(b"\r\n", b" ").split(b" "):
    if item and item[0] < 0x80:
        cut = next(i for i, b in enumerate(item) if b >= 0x80)
        key, item = item[:cut], item[cut:]
    if item:
        found.add((key, item))
lost = sum((key, code) not in found for code, key in keys.items())
print(f"GBK text: {len(raw) * times} bytes, {sum(c >= 0x80 for c in raw) // 2 * times} characters, "
      f"{len(beyond)} of them beyond GB 2312 in each block; {lost} characters not found back from their keys")
if lost:
    print(f"FAIL: {lost} characters are not among the candidates of their keys")
    failed = True
sys.exit(1 if failed else 0)
PY
exit $status
