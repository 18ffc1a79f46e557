#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Derives the small peer-table samples in this folder from Debian packages.
# Run by hand at development time, never at build or test time:
#   apt-get download libime-data rime-data-wubi rime-data-cangjie5 ibus-table-cangjie5 ibus-table-cantonese
#   for f in *.deb; do dpkg-deb -x "$f" x; done
#   sh data/peers/derive.sh x data/peers
# It needs libime_tabledict (libime-bin) and python3.
set -eu
src=$1 out=$2
for t in wbx cj zrm erbi; do
  libime_tabledict -d "$src/usr/share/libime/$t.main.dict" "$out/$t.full"
  awk '/^\[Data\]$/ { data = 1; print; next } !data { print; next } n++ < 600' "$out/$t.full" > "$out/$t-fcitx.txt"
  rm "$out/$t.full"
done
for d in wubi86 cangjie5; do
  awk '{ print } /^\.\.\.$/ { data = 1; next } data && /\t/ && ++n >= 600 { exit }' \
    "$src/usr/share/rime-data/$d.dict.yaml" > "$out/$d.dict.yaml"
done
rm -f "$out/cangjie5-sample.db"
python3 - "$src/usr/share/ibus-table/tables/cangjie5.db" "$out/cangjie5-sample.db" <<'PY'
import sqlite3, sys
src = sqlite3.connect(sys.argv[1])
out = sqlite3.connect(sys.argv[2])
out.execute("CREATE TABLE ime (attr TEXT, val TEXT)")
out.execute("CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER, user_freq INTEGER)")
out.executemany("INSERT INTO ime VALUES (?, ?)", src.execute("SELECT attr, val FROM ime"))
out.executemany("INSERT INTO phrases VALUES (?, ?, ?, ?, ?)",
                src.execute("SELECT id, tabkeys, phrase, freq, user_freq FROM phrases ORDER BY id LIMIT 1500"))
out.commit()
out.execute("VACUUM")
PY
# Cantonese: the first 1200 rows, and every row whose text Big5 cannot
# encode (the characters of HKSCS among them).
rm -f "$out/cantonese-sample.db"
python3 - "$src/usr/share/ibus-table/tables/cantonese.db" "$out/cantonese-sample.db" <<'PY'
import sqlite3, sys
src = sqlite3.connect(sys.argv[1])
out = sqlite3.connect(sys.argv[2])
out.execute("CREATE TABLE ime (attr TEXT, val TEXT)")
out.execute("CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER, user_freq INTEGER)")
out.executemany("INSERT INTO ime VALUES (?, ?)", src.execute("SELECT attr, val FROM ime"))
def beyond_big5(text):
    try:
        text.encode("big5")
        return False
    except UnicodeEncodeError:
        return True
rows = src.execute("SELECT id, tabkeys, phrase, freq, user_freq FROM phrases ORDER BY id").fetchall()
out.executemany("INSERT INTO phrases VALUES (?, ?, ?, ?, ?)",
                [r for n, r in enumerate(rows) if n < 1200 or beyond_big5(r[2])])
out.commit()
out.execute("VACUUM")
PY
