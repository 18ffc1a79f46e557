#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Derive the small sample tables and text in this folder from Debian data packages.

Run by hand at development time, never at build or test time:
    apt-get download m17n-db ibus-table-wubi fortunes-zh
    for f in *.deb; do dpkg-deb -x "$f" x; done
    python3 data/derive.py x data
"""
import re
import sqlite3
import sys

src, out = sys.argv[1], sys.argv[2]
M17N = src + "/usr/share/m17n/"


def mim_entries(path):
    """Yield (key, [chars]) from the first map of an m17n input method file."""
    text = open(path, encoding="utf-8").read()
    for m in re.finditer(r'\(\s*"([a-z]+)"\s+(\?(.)|\(((?:\s*"[^"]*")+)\s*\))\s*\)', text):
        key = m.group(1)
        if m.group(3):
            chars = [m.group(3)]
        else:
            chars = list("".join(re.findall(r'"([^"]*)"', m.group(4))))
        yield key, chars


def encodable(ch, codec):
    try:
        b = ch.encode(codec)
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


def gb_ok(b):
    return b is not None and 0xB0 <= b[0] <= 0xF7 and b[1] >= 0xA1


def big5_ok(b):
    if b is None:
        return False
    code = b[0] * 256 + b[1]
    return 0xA440 <= code <= 0xC67E or 0xC940 <= code <= 0xF9D5


def write_table(path, header, lines, codec):
    with open(path, "wb") as f:
        for h in header:
            f.write(("# " + h + "\n").encode("ascii"))
        for line in lines:
            f.write(line.encode(codec) if isinstance(line, str) else line)
            f.write(b"\n")


# Pinyin in GB 2312: every key of m17n-db's zh-py map with its GB characters.
lines = ["BEGINDICTIONARY"]
for key, chars in mim_entries(M17N + "zh-py.mim"):
    seen = []
    for c in chars:
        if c not in seen and gb_ok(encodable(c, "gb2312")):
            seen.append(c)
    if seen:
        lines.append(key + " " + "".join(seen))
write_table(out + "/pinyin-gb.tab",
            ["Pinyin keys of the GB 2312 characters.",
             "Derived from zh-py.mim of Debian's m17n-db 1.8.0 (LGPL-2.1-or-later)."],
            lines, "gb2312")

# Cangjie in Big5 (ETen order): the keys beginning with a to d, characters of Big5.
lines = ["BEGINDICTIONARY"]
for key, chars in mim_entries(M17N + "zh-cangjie.mim"):
    if key[0] > "d":
        continue
    keep = [c for c in chars if big5_ok(encodable(c, "big5"))]
    if keep:
        lines.append(key + "\t" + "".join(keep))
write_table(out + "/cangjie-big5.tab",
            ["Cangjie keys (those beginning with a to d) of Big5 characters.",
             "Derived from zh-cangjie.mim of Debian's m17n-db 1.8.0 (LGPL-2.1-or-later;",
             "its map comes from the Unicode Unihan database, kCangjie)."],
            lines, "big5")

# Sample text: a few Tang poems from fortunes-zh, in GB 2312.
poems = open(src + "/usr/share/games/fortunes/tang300", encoding="utf-8").read()
poems = re.sub(r"\x1b\[[0-9;]*m", "", poems).split("%\n")[:12]
text = "".join(poems).replace("・", "·")
gbtext = []
for line in text.splitlines():
    if all(encodable(c, "gb2312") or ord(c) < 128 for c in line):
        gbtext.append(line)
with open(out + "/tang-gb.txt", "wb") as f:
    f.write("\n".join(gbtext).encode("gb2312") + b"\n")
used = {c for c in "".join(gbtext) if gb_ok(encodable(c, "gb2312"))}

# Wubi 86 in GB 2312: the one-letter short codes as preview entries, then the
# full code of the sample text's characters and of the most frequent others.
db = sqlite3.connect(src + "/usr/share/ibus-table/tables/wubi-jidian86.db")
rows = db.execute("select tabkeys, phrase, freq from phrases where length(phrase) = 1").fetchall()
full, freq = {}, {}
for keys, ch, fr in rows:
    if not gb_ok(encodable(ch, "gb2312")):
        continue
    if ch not in full or len(keys) > len(full[ch]):
        full[ch] = keys
    freq[ch] = max(freq.get(ch, 0), fr or 0)
short = {}
for keys, ch, fr in rows:
    if len(keys) == 1 and gb_ok(encodable(ch, "gb2312")) and keys not in short:
        short[keys] = ch
chosen = set(c for c in used if c in full)
for ch in sorted(full, key=lambda c: -freq[c])[:1500]:
    chosen.add(ch)
bykey = {}
for ch in chosen:
    bykey.setdefault(full[ch], []).append(ch)
lines = ["BEGINPREVIEW"]
lines += [k + " " + short[k] for k in sorted(short)]
lines.append("BEGINDICTIONARY")
for k in sorted(bykey):
    lines.append(k + " " + "".join(sorted(bykey[k], key=lambda c: c.encode("gb2312"))))
write_table(out + "/wubi-gb.tab",
            ["Wubi 86 keys of common GB 2312 characters; one-letter codes as preview.",
             "Derived from wubi-jidian86.db of Debian's ibus-table-wubi 1.8.12 (GPL-3.0-only)."],
            lines, "gb2312")
print("text lines", len(gbtext), "wubi chars", len(chosen))
