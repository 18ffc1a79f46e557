#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole tables of Debian's libime-data, rime-data-* and ibus-table-*
# packages through the bridge, with the default options and the README's:
# every Wubi character's slot holds its longest key (of those the source
# does not exclude from encoding); no Cangjie slot holds
# an x- or z-code where the character has another key; luna_pinyin with
# -p weight gives 乐 le and 行 xing; phrasor, with a wubi.dic imported from
# fcitx5's wbx table, gives the table's code for at least 99.5 % of its
# GB 2312 phrases; and a table taken out again in its own format gives back
# every key of every character that found room.
# Usage: whole_tables_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
command -v python3 > /dev/null || { echo "python3 not installed: skipped"; exit 77; }
command -v libime_tabledict > /dev/null || { echo "libime-bin not installed: skipped"; exit 77; }
. "$(dirname "$0")/../support/peer_packages.sh"
libime=/usr/share/libime rime=/usr/share/rime-data ibus=/usr/share/ibus-table/tables
for f in "$libime/wbx.main.dict" "$rime/wubi86.dict.yaml" "$rime/cangjie5.dict.yaml" "$rime/luna_pinyin.dict.yaml" \
         "$ibus/cangjie5.db" "$ibus/wubi-jidian86.db"; do
  [ -f "$f" ] || { echo "$f not installed (Debian package $(package_of "$f")): skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=0
status=0
fail() { echo "FAIL: $*"; status=1; }

# import NAME FORMAT MODE SOURCE [OPTIONS...]: the table and, compiled with
# the command its comment gives, the dictionary.
import() {
  local name=$1 format=$2 mode=$3 source=$4; shift 4
  "$build/tabimport/tabimport" -f "$format" "$mode" "$@" "$source" > "$work/$name.tab" 2> "$work/$name.err" ||
    { fail "$name: tabimport: $(cat "$work/$name.err")"; return 1; }
  local args
  args=$(sed -n 's/^# Compile it with: tabulon \(.*\) < table > dictionary\r\{0,1\}$/\1/p' "$work/$name.tab")
  eval "set -- $args"
  mkdir -p "$work/$name.d"
  "$build/tabulon/tabulon" "$@" < "$work/$name.tab" > "$work/$name.d/wubi.dic" 2> /dev/null || fail "$name: tabulon"
  echo "$name: $(tr '\n' ' ' < "$work/$name.err")"
}
for t in wbx cj zrm erbi; do libime_tabledict -d "$libime/$t.main.dict" "$work/$t.txt" 2> /dev/null; done
import wbx fcitx -mg "$work/wbx.txt"
import cj fcitx -mg "$work/cj.txt"
import zrm fcitx -mg "$work/zrm.txt"
import erbi fcitx -mg "$work/erbi.txt"
import wubi86 rime -mg "$rime/wubi86.dict.yaml"
import cangjie5 rime -mb "$rime/cangjie5.dict.yaml"
import luna rime -mg "$rime/luna_pinyin.dict.yaml" -p weight
import cangjie5-db ibus -mb "$ibus/cangjie5.db" -x '^[xz]'
import jidian ibus -mg "$ibus/wubi-jidian86.db"

PYTHONPATH="$(cd "$(dirname "$0")/../support" && pwd)" python3 - "$build" "$work" <<'PY' || status=1
import collections, re, subprocess, sys
from peer_tables import entries
build, work = sys.argv[1:]
failed = False
def fail(text):
    global failed
    failed = True
    print("FAIL:", text)

def slots(name, encoding):  # character -> the key its slot holds
    d = open(f"{work}/{name}.d/wubi.dic", "rb").read().replace(b"\r", b"")
    width, count = d[1], 6768 if d[0] == 1 else 13094
    held = {}
    for i in range(count):
        key = d[16 + i * width:16 + (i + 1) * width].split(b"\0")[0].decode()
        if not key:
            continue
        if d[0] == 1:
            code = bytes([0xB0 + i // 94, 0xA1 + i % 94])
        elif i < 5401:
            c = i % 157
            code = bytes([0xA4 + i // 157, 0x40 + c if c < 63 else 0x62 + c])
        else:
            j = i - 5401
            c = j % 157
            code = bytes([0xC9 + j // 157, 0x40 + c if c < 63 else 0x62 + c])
        try:
            held[code.decode(encoding)] = key
        except UnicodeDecodeError:
            pass
    return held

def keys_of(kind, path):
    keys = collections.defaultdict(list)
    for key, text in entries(kind, path):
        if len(text) == 1:
            keys[text].append(key[:8])
    return keys

libime, rime, ibus = "", "/usr/share/rime-data", "/usr/share/ibus-table/tables"
def excluded_by(path):  # the patterns of a Rime header's encoder: exclude_patterns
    header = open(path, encoding="utf-8").read().split("\n...\n")[0].split("\n")
    if "  exclude_patterns:" not in header:
        return []
    at, found = header.index("  exclude_patterns:") + 1, []
    while header[at].strip().startswith("- "):
        found.append(re.compile(header[at].strip()[2:].strip().strip("'\"")))
        at += 1
    return found

# Wubi: the slot holds the character's longest key, of those the source
# does not exclude from encoding where it has one.
for name, kind, path in (("wbx", "fcitx", f"{work}/wbx.txt"), ("wubi86", "rime", f"{rime}/wubi86.dict.yaml"),
                         ("jidian", "ibus", f"{ibus}/wubi-jidian86.db")):
    keys, held = keys_of(kind, path), slots(name, "gb2312")
    patterns = excluded_by(path) if kind == "rime" else []
    def eligible(ks):
        kept = [k for k in ks if not any(p.search(k) for p in patterns)]
        return kept or ks
    short = [c for c, k in held.items() if len(k) < max(len(x) for x in eligible(keys[c]))]
    print(f"{name}: {len(held)} slots, {sum(len(set(keys[c])) > 1 for c in held)} characters with several keys, "
          f"{len(short)} slots without the longest key")
    if short:
        fail(f"{name}: {len(short)} slots hold no longest key, as {short[0]} {held[short[0]]!r}")
# Cangjie: no x- or z-code where the character has another key.
for name, kind, path in (("cangjie5", "rime", f"{rime}/cangjie5.dict.yaml"), ("cangjie5-db", "ibus", f"{ibus}/cangjie5.db")):
    keys, held = keys_of(kind, path), slots(name, "big5")
    bad = [c for c, k in held.items() if k[0] in "xz" and any(x[0] not in "xz" for x in keys[c])]
    print(f"{name}: {len(held)} slots, {len(bad)} x- or z-codes where there is another key")
    if bad:
        fail(f"{name}: {bad[0]} holds {held[bad[0]]!r}, though it has {keys[bad[0]]}")
# Pinyin by weight.
held = slots("luna", "gb2312")
for c, want in (("乐", "le"), ("行", "xing")):
    if held.get(c) != want:
        fail(f"luna: {c} holds {held.get(c)!r}, not {want!r}")
# phrasor with the wubi.dic of wbx, on wbx's phrases of GB 2312.
codes = collections.defaultdict(set)
for key, text in entries("fcitx", f"{work}/wbx.txt"):
    try:
        b = text.encode("gb2312")
    except UnicodeEncodeError:
        continue
    if len(text) > 1 and len(b) == 2 * len(text) and all(b[i] >= 0xB0 for i in range(0, len(b), 2)):
        codes[text].add(key)
phrases = sorted(codes)
run = subprocess.run([f"{build}/phrasor/phrasor", "-c"], input=("\n".join(phrases) + "\n").encode("gb2312"),
                     capture_output=True, env={"HZINPUTDIR": f"{work}/wbx.d", "SOURCE_DATE_EPOCH": "0"})
got = dict(line.split("\t", 1)[::-1] for line in run.stdout.decode("gb2312").replace("\r", "").split("\n")[2:]
           if "\t" in line)
agree = sum(got.get(p) in codes[p] for p in phrases)
print(f"phrasor on wbx: {agree} of {len(phrases)} phrases ({100 * agree / len(phrases):.2f} %) get the table's code")
if agree < 0.995 * len(phrases):
    fail("phrasor agrees with wbx for fewer than 99.5 % of its phrases")
# Out again in the same format: every key of a character that found room.
out = subprocess.run([f"{build}/untabulon/untabulon", "-f", "fcitx", f"{work}/wbx.d/wubi.dic"], capture_output=True)
back = set()
lines = out.stdout.decode().split("\n")
for line in lines[lines.index("[Data]") + 1:]:
    if line:
        back.add(tuple(line.split(" ", 1)))
held = slots("wbx", "gb2312")
given = {(k, c) for c, ks in keys_of("fcitx", f"{work}/wbx.txt").items() if c in held for k in ks}
err = open(f"{work}/wbx.err").read()
left = int(err.split(" left out")[0].split()[-1]) if " left out (the section is full)" in err else 0
print(f"wbx round trip: {len(given & back)} of {len(given)} keys back, {left} left out for want of room")
if len(given - back) != left:
    fail(f"wbx round trip: {len(given - back)} keys lost, {left} said")
sys.exit(1 if failed else 0)
PY
exit $status
