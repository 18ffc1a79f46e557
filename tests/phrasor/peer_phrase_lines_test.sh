#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The lines phrasor -l -o writes for a word list, by a Debian table's own
# codes and rule, appended to that table: the peer's compiler accepts it
# and holds every phrase with the code phrasor gave it (libime_tabledict's
# dump for fcitx5's wbx, ibus-table-createdb's database for wubi-jidian86,
# the count of entries rime_deployer collects for Rime's wubi86). A peer or
# table not installed is skipped, and said so with its Debian package.
# Usage: peer_phrase_lines_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/support/peer_packages.sh"
phrasor=$build/phrasor/phrasor
tabimport=$build/tabimport/tabimport
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v python3 > /dev/null || { echo "python3 not installed: skipped"; exit 77; }
status=0
judged=0
fail() { echo "FAIL: $*"; status=1; }

# Words: the phrases of the sample poems, each once.
iconv -f GB2312 -t UTF-8 "$src/data/tang-gb.txt" | python3 -c '
import re, sys
seen = []
for w in re.findall(r"[\u4e00-\u9fff]{2,}", sys.stdin.read()):
    if w not in seen: seen.append(w)
print("\n".join(seen))' > "$work/words"
[ -s "$work/words" ] || { fail "no words"; exit 1; }

# lines FILE: phrasor's lines, a phrase each; most of the words have one.
lines() {
  [ "$(wc -l < "$1")" -ge $(($(wc -l < "$work/words") * 9 / 10)) ] || fail "$1: $(wc -l < "$1") lines for $(wc -l < "$work/words") words"
}

# pairs FILE FORMAT: the "code<TAB>phrase" pairs of phrasor's lines.
pairs() {
  case $2 in
    fcitx) sed 's/ /\t/' "$1" ;;
    ibus) cut -f 1,2 "$1" ;;
    rime) awk -F '\t' '{ print $2 "\t" $1 }' "$1" ;;
  esac | sort -u
}

if command -v libime_tabledict > /dev/null && [ -f /usr/share/libime/wbx.main.dict ]; then
  libime_tabledict -d /usr/share/libime/wbx.main.dict "$work/wbx.txt"
  "$phrasor" -c -f fcitx -d "$work/wbx.txt" -l -o fcitx < "$work/words" > "$work/wbx.lines" 2> "$work/err" ||
    fail "phrasor -o fcitx: $(cat "$work/err")"
  lines "$work/wbx.lines"
  cat "$work/wbx.txt" "$work/wbx.lines" > "$work/wbx+.txt"
  if libime_tabledict "$work/wbx+.txt" "$work/wbx+.dict" > /dev/null 2>&1 &&
    libime_tabledict -d "$work/wbx+.dict" "$work/wbx+.dump" > /dev/null 2>&1; then
    sed -n '/^\[Data\]$/,$p' "$work/wbx+.dump" | sed '1d; s/ /\t/' | sort -u > "$work/dumped"
    missing=$(pairs "$work/wbx.lines" fcitx | comm -23 - "$work/dumped" | wc -l)
    [ "$missing" -eq 0 ] || fail "wbx: $missing phrases missing from libime_tabledict's table"
  else
    fail "libime_tabledict refused wbx with the lines phrasor wrote"
  fi
  judged=$((judged + 1))
else
  echo "libime_tabledict or wbx not installed (Debian package $(package_of /usr/share/libime/wbx.main.dict)): skipped"
fi

db=/usr/share/ibus-table/tables/wubi-jidian86.db
if command -v ibus-table-createdb > /dev/null && [ -f "$db" ]; then
  "$phrasor" -c -f ibus -d "$db" -l -o ibus < "$work/words" > "$work/jd.lines" 2> "$work/err" ||
    fail "phrasor -o ibus: $(cat "$work/err")"
  lines "$work/jd.lines"
  "$tabimport" -t ibus -f ibus "$db" > "$work/jd.txt" 2> /dev/null
  # Lines are appended to the table, before its END_TABLE.
  awk -v lines="$work/jd.lines" '$0 == "END_TABLE" { while ((getline l < lines) > 0) print l } { print }' \
    "$work/jd.txt" > "$work/jd+.txt"
  ibus-table-createdb -s "$work/jd+.txt" -n "$work/jd+.db" > /dev/null 2>&1
  if [ -f "$work/jd+.db" ]; then
    python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for k, p in db.execute("SELECT tabkeys, phrase FROM phrases"): print(f"{k}\t{p}")' "$work/jd+.db" | sort -u > "$work/in-db"
    missing=$(pairs "$work/jd.lines" ibus | comm -23 - "$work/in-db" | wc -l)
    [ "$missing" -eq 0 ] || fail "wubi-jidian86: $missing phrases missing from ibus-table-createdb's database"
  else
    fail "ibus-table-createdb built no database of wubi-jidian86 with the lines phrasor wrote"
  fi
  judged=$((judged + 1))
else
  echo "ibus-table-createdb or $db not installed (Debian package $(package_of "$db")): skipped"
fi

yaml=/usr/share/rime-data/wubi86.dict.yaml
if command -v rime_deployer > /dev/null && [ -f "$yaml" ]; then
  "$phrasor" -c -f rime -d "$yaml" -l -o rime < "$work/words" > "$work/wubi.lines" 2> "$work/err" ||
    fail "phrasor -o rime: $(cat "$work/err")"
  lines "$work/wubi.lines"
  rime=$work/rime
  mkdir -p "$rime"
  sed 's/^name: wubi86$/name: t_wubi/' "$yaml" | cat - "$work/wubi.lines" > "$rime/t_wubi.dict.yaml"
  printf 'schema:\n  schema_id: t_wubi\nengine:\n  translators: [table_translator]\ntranslator:\n  dictionary: t_wubi\n' \
    > "$rime/t_wubi.schema.yaml"
  printf 'schema_list:\n  - schema: t_wubi\n' > "$rime/default.yaml"
  collected=$(rime_deployer --build "$rime" "$rime" "$rime/build" 2>&1 | sed -n 's/.*Pass 1: total \([0-9]*\).*/\1/p')
  # The pairs of the table and of the lines, each once, as Rime keeps them.
  want=$( (sed -n '/^\.\.\.$/,$p' "$yaml" | awk -F '\t' 'NF >= 2 && $0 !~ /^#/ { print $2 "\t" $1 }'
    pairs "$work/wubi.lines" rime) | sort -u | wc -l)
  [ "${collected:-0}" -eq "$want" ] || fail "rime_deployer collected ${collected:-no} entries, not $want"
  judged=$((judged + 1))
else
  echo "rime_deployer or $yaml not installed (Debian package $(package_of "$yaml")): skipped"
fi

[ "$judged" -gt 0 ] || { echo "no peer installed: skipped"; exit 77; }
echo "$(wc -l < "$work/words") words coded, judged by $judged peers"
exit $status
