#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Samples of real tables of fcitx5, Rime and ibus-table (data/peers), each
# imported, compiled with the command its comment gives, and checked
# against a count made apart from the programs (python3, and iconv for
# what is in the set): every character's slot holds the key the default
# rule chooses among those the source gives it, and the warnings count
# what was passed over and the characters with several keys.
# Usage: real_tables_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for sample in "fcitx GB2312 wbx-fcitx.txt" "fcitx GB2312 cj-fcitx.txt" "fcitx GB2312 zrm-fcitx.txt" \
              "fcitx GB2312 erbi-fcitx.txt" "rime GB2312 wubi86.dict.yaml" "rime BIG5 cangjie5.dict.yaml" \
              "ibus BIG5 cangjie5-sample.db"; do
  read -r format charset file <<< "$sample"
  mode=-mg; [ "$charset" = BIG5 ] && mode=-mb
  if ! "$build/tabimport/tabimport" -f "$format" $mode "$src/data/peers/$file" > "$work/t.tab" 2> "$work/t.err"; then
    echo "FAIL: $file: tabimport failed: $(cat "$work/t.err")"; status=1; continue
  fi
  # The command of the table's comment, run as it says.
  args=$(sed -n 's/^# Compile it with: tabulon \(.*\) < table > dictionary\r\{0,1\}$/\1/p' "$work/t.tab")
  eval "set -- $args"
  "$build/tabulon/tabulon" "$@" < "$work/t.tab" > "$work/t.dic" 2> /dev/null || { echo "FAIL: $file: tabulon"; status=1; }
  python3 - "$format" "$charset" "$src/data/peers/$file" "$work/t.dic" "$work/t.err" <<'PY' || status=1
import sqlite3, subprocess, sys
fmt, charset, path, dic_path, err_path = sys.argv[1:]
import re
entries = []  # (key, text, weight or None)
excluded = []  # the Rime header's encoder exclude_patterns
def weight_of(text):
    try:
        return float(text.rstrip("% "))
    except ValueError:
        return None
if fmt == "ibus":
    db = sqlite3.connect(path)
    entries = list(db.execute("SELECT tabkeys, phrase, freq FROM phrases ORDER BY id"))
else:
    lines = open(path, encoding="utf-8").read().split("\n")
    start = lines.index("[Data]" if fmt == "fcitx" else "...") + 1
    columns = ["text", "code", "weight", "stem"]
    if fmt == "rime":
        header = lines[:start]
        if "columns:" in header:
            at = header.index("columns:") + 1
            columns = []
            while header[at].strip().startswith("- "):
                columns.append(header[at].strip()[2:].strip())
                at += 1
        if "encoder:" in header and "  exclude_patterns:" in header:
            at = header.index("  exclude_patterns:") + 1
            while header[at].strip().startswith("- "):
                excluded.append(re.compile(header[at].strip()[2:].strip().strip("'\"")))
                at += 1
    for line in lines[start:]:
        if fmt == "fcitx" and line.strip():
            key, text = line.split(" ", 1)
            entries.append((key, text.strip(), None))
        elif fmt == "rime" and line and not line.startswith("#"):
            fields = line.split("\t")
            w = fields[columns.index("weight")] if "weight" in columns and columns.index("weight") < len(fields) else ""
            entries.append((fields[columns.index("code")], fields[columns.index("text")], weight_of(w) if w else None))
singles = [(k, t, w) for k, t, w in entries if len(t) == 1]
phrases = len(entries) - len(singles)
chars = sorted({t for _, t, _ in singles})
coded = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", charset], input="".join(c + "\n" for c in chars).encode(),
                       capture_output=True).stdout.split(b"\n")
# The set's characters are the hanzi rows: GB 2312 from 0xB0A1, Big5 level 1
# 0xA440..0xC67E and level 2 0xC940..0xF9FE; the symbol rows before them
# are not characters of a dictionary.
def in_set(b):
    value = b[0] * 256 + b[1]
    if charset == "GB2312":
        return b[0] >= 0xB0 and b[1] >= 0xA1
    return 0xA440 <= value <= 0xC67E or 0xC940 <= value <= 0xF9FE
code = {c: b for c, b in zip(chars, coded) if len(b) == 2 and in_set(b)}
def index(b):
    lead, trail = b[0], b[1]
    if charset == "GB2312":
        return (lead - 0xB0) * 94 + (trail - 0xA1)
    cell = trail - 0x40 if trail < 0x80 else trail - 0x62
    return (lead - 0xA4) * 157 + cell if lead < 0xC9 else 5401 + (lead - 0xC9) * 157 + cell
# The key a slot takes: one no pattern excludes before one that one does,
# then the longest, then the greatest weight, then the first.
offers, outside = {}, 0
for order, (key, text, weight) in enumerate(singles):
    if text not in code:
        outside += 1
        continue
    key = key[:8]
    offers.setdefault(index(code[text]), []).append(
        (any(p.search(key) for p in excluded), -len(key), -(weight or 0), order, key.encode()))
chosen = {i: min(o)[4] for i, o in offers.items()}
several = sum(1 for o in offers.values() if len({x[4] for x in o}) > 1)
d = open(dic_path, "rb").read().replace(b"\r", b"")
width = d[1]
slots = 6768 if d[0] == 1 else 13094
failed = False
for i in range(slots):
    got = d[16 + i * width:16 + (i + 1) * width].split(b"\0")[0]
    if got != chosen.get(i, b"")[:width]:
        print(f"FAIL: {path}: slot {i}: key {got!r}, the rule's {chosen.get(i, b'')!r}")
        failed = True
        break
err = open(err_path, encoding="utf-8").read()
# Each warning in the singular for a count of 1.
for count, what in ((phrases, ("entry of more than one character", "entries of more than one character")),
                    (outside, ("character that is not in", "characters that are not in")),
                    (several, ("character with several keys", "characters with several keys"))):
    what = what[0] if count == 1 else what[1]
    said = next((int(w.split("Warning: ")[1].split()[0]) for w in err.splitlines() if what in w), 0)
    if said != count:
        print(f"FAIL: {path}: {count} {what}, the warning says {said}")
        failed = True
print(f"{path.split('/')[-1]}: {len(entries)} entries, {len(chosen)} keyed, {several} with several keys, "
      f"{phrases} phrases, {outside} outside the set")
sys.exit(1 if failed else 0)
PY
done
exit $status
