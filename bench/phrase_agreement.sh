#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How often phrasor gives a Debian table's phrases a code the table gives
# them (of the distinct phrases, whose code phrasor gives is among theirs),
# by its own rule and its characters' codes, per phrase length:
# with the table whole (the codes learned from all its phrases), and held
# out (learned from a random half of its phrases, measured on the other
# half). Beside each, what phrasor -k counts of the phrases no combination
# of their characters' codes gives. With a table of readings (READINGS,
# by default Rime's pinyin_simp where it is installed), held out again
# with phrasor -y.
# Usage: bench/phrase_agreement.sh [pick]   (after make, or with BUILD=DIR;
# pick: construct, the default, or longest)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD:-build}
case $bin in /*) ;; *) bin=$top/$bin ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tables=()
for t in wbx erbi zrm qxm; do
  f=/usr/share/libime/$t.main.dict
  [ -f "$f" ] && command -v libime_tabledict > /dev/null && libime_tabledict -d "$f" "$work/$t.txt" &&
    tables+=("fcitx:$work/$t.txt")
done
[ -f /usr/share/rime-data/wubi86.dict.yaml ] && tables+=("rime:/usr/share/rime-data/wubi86.dict.yaml")
for t in wubi-jidian86 wubi-haifeng86; do
  f=/usr/share/ibus-table/tables/$t.db
  [ -f "$f" ] && "$bin/tabimport/tabimport" -t ibus -f ibus "$f" > "$work/$t.txt" 2> /dev/null &&
    tables+=("ibus:$work/$t.txt")
done
[ ${#tables[@]} -gt 0 ] || { echo "no peer table installed"; exit 0; }
readings=${READINGS-/usr/share/rime-data/pinyin_simp.dict.yaml}
[ -f "$readings" ] || readings=
PHRASOR=$bin/phrasor/phrasor WORK=$work PICK=${1:-construct} READINGS=$readings python3 - "${tables[@]}" << 'PY'
import collections, os, random, subprocess, sys

phrasor, work, pick, readings = os.environ["PHRASOR"], os.environ["WORK"], os.environ["PICK"], os.environ["READINGS"]


def entries(fmt, lines):
    """(index of the line, text, code) of each entry line of a table."""
    out, data, begun = [], False, False
    for i, line in enumerate(lines):
        if fmt == "fcitx":
            if not data:
                data = line.strip() == "[Data]"
                continue
            parts = line.strip().split(None, 1)
            if len(parts) == 2:
                out.append((i, parts[1], parts[0]))
        elif fmt == "ibus":
            if line.strip() == "BEGIN_TABLE":
                data = True
            elif line.strip() == "END_TABLE":
                data = False
            elif data and "\t" in line:
                f = line.split("\t")
                out.append((i, f[1], f[0]))
        else:
            if not data:
                begun = begun or line == "---"
                data = begun and (line == "..." or line.startswith("... "))
                continue
            if line and not line.startswith("#") and "\t" in line:
                f = line.split("\t")
                out.append((i, f[0], f[1]))
    return out


def codes(fmt, table, words, more=()):
    """phrasor's code of each word, by the table."""
    run = subprocess.run([phrasor, "-c", "-f", fmt, "-d", table, "-p", pick, "-l", "-o", "rime", *more],
                         input="\n".join(words).encode() + b"\n", capture_output=True)
    got = {}
    for line in run.stdout.decode().split("\n"):
        if "\t" in line:
            text, code = line.split("\t")[:2]
            got.setdefault(text, code)
    return got


def is_han(c):
    cp = ord(c)
    return (0x4E00 <= cp <= 0x9FFF or 0x3400 <= cp <= 0x4DBF or 0xF900 <= cp <= 0xFAFF or 0x20000 <= cp <= 0x3FFFF
            or 0x2E80 <= cp <= 0x2FDF or cp == 0x3007)


def agreement(pairs, got):
    """Of the distinct phrases, those whose code phrasor gives is one of the
    codes the table gives them."""
    table_codes = collections.defaultdict(set)
    for text, code in pairs:
        table_codes[text].add(code)
    by = collections.defaultdict(lambda: [0, 0])
    for text, codes in table_codes.items():
        for n in (0, min(len(text), 5)):
            by[n][0] += 1
            by[n][1] += got.get(text) in codes
    return by


def shown(by):
    cells = []
    for n in sorted(by):
        total, agree = by[n]
        cells.append(f"{'all' if n == 0 else (str(n) if n < 5 else '5+')}: {100 * agree / total:.2f}% of {total}")
    return ", ".join(cells)


random.seed(1)
for source in sys.argv[1:]:
    fmt, path = source.split(":", 1)
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    # Phrases: texts of two or more Han characters (wubi-haifeng86 has
    # 47,589 entries of a character and a full stop).
    phrases = [(i, t, c) for i, t, c in entries(fmt, lines) if len(t) > 1 and all(map(is_han, t))]
    name = os.path.basename(path).split(".")[0]
    check = subprocess.run([phrasor, "-c", "-f", fmt, "-d", path, "-k"], capture_output=True, text=True).stdout
    not_given = check.strip().split("\n")[-1]
    whole = agreement([(t, c) for _, t, c in phrases], codes(fmt, path, [t for _, t, _ in phrases]))
    # Held out: the table without a random half of its phrases, each with
    # all its codes.
    texts = sorted({t for _, t, _ in phrases})
    out = set(random.sample(texts, len(texts) // 2))
    dropped = {i for i, t, _ in phrases if t in out}
    half = f"{work}/{name}-half"
    with open(half, "w", encoding="utf-8") as f:
        f.write("\n".join(l for i, l in enumerate(lines) if i not in dropped))
    held = [p for p in phrases if p[1] in out]
    held_out = agreement([(t, c) for _, t, c in held], codes(fmt, half, [t for _, t, _ in held]))
    print(f"{name} ({fmt}), pick {pick}")
    print(f"  whole:    {shown(whole)}")
    print(f"  held out: {shown(held_out)}")
    if readings and pick == "construct":
        read = agreement([(t, c) for _, t, c in held], codes(fmt, half, [t for _, t, _ in held], ("-y", readings)))
        print(f"  held out, with the readings of {os.path.basename(readings)}: {shown(read)}")
    print(f"  -k: {not_given}")
PY
