#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hostile tables of the in-process tests, through the static program:
# each run ends within a second and within 10 MiB of the resident memory
# of a normal run, and writes nothing outside standard output (no
# temporary file under TMPDIR).
# Usage: hostile_tables_limits_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
[ -x /usr/bin/time ] || { echo "/usr/bin/time not installed: skipped"; exit 77; }
python3 -c 'import sqlite3' 2> /dev/null || { echo "python3 with sqlite3 not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp" LC_ALL=C
tabimport=$build/tabimport/tabimport

a=$'\xe5\x95\x8a'
printf -- '---\nname: t\n...\n%s\tab\n' "$a" > "$work/normal.yaml"
{ printf -- '---\nencoder:\n  exclude_patterns:\n    - '; head -c 30000 /dev/zero | tr '\0' a; printf '\n...\n%s\tab\n' "$a"; } \
  > "$work/long-pattern.yaml"
{ printf -- "---\nencoder:\n  exclude_patterns:\n    - '"; head -c 20000 /dev/zero | tr '\0' '('
  head -c 20000 /dev/zero | tr '\0' ')'; printf "'\n...\n%s\tab\n" "$a"; } > "$work/nested.yaml"
printf -- '---\nencoder:\n  exclude_patterns:\n    - (.*)*(.*)*(.*)*(.*)*(.*)*(.*)*X\n...\n%s\taaaaaaaa\n' "$a" \
  > "$work/backtracking.yaml"
awk -v a="$a" 'BEGIN { print "[Data]"; for (i = 0; i < 10000; i++) printf "aaaa%c%c%c%c %s\n", 97 + i % 26, 97 + int(i / 26) % 26, 97 + int(i / 676) % 26, 97 + int(i / 17576) % 26, a }' \
  > "$work/keys8.txt"
awk -v a="$a" 'BEGIN { print "---\nname: t\n..."; for (i = 0; i < 80000; i++) { k = "a"; for (n = i; n > 0; n = int(n / 26)) k = k sprintf("%c", 97 + n % 26); print a "\t" k } }' \
  > "$work/many-keys.yaml"
# As many lines, over the characters of GB 2312's first rows.
awk 'BEGIN { print "---\nname: t\n..."; for (i = 0; i < 80000; i++) { k = "a"; for (n = i; n > 0; n = int(n / 26)) k = k sprintf("%c", 97 + n % 26); printf "%c%c%c\t%s\n", 228 + i % 5, 184 + int(i / 5) % 8, 128 + int(i / 40) % 64, k } }' \
  > "$work/many-characters.yaml"
python3 - "$work" << 'PY'
import sqlite3, sys
work = sys.argv[1]
for name, sql in [
    ("endless", "CREATE VIEW phrases AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
                "SELECT x AS id, 'ab' AS tabkeys, char(19968+x%20000) AS phrase, 1 AS freq FROM c"),
    ("blob", "CREATE VIEW phrases AS SELECT 1 AS id, 'ab' AS tabkeys, randomblob(900000000) AS phrase, 1 AS freq"),
    ("hex", "CREATE VIEW phrases AS SELECT 1 AS id, hex(zeroblob(400000000)) AS tabkeys, 'x' AS phrase, 1 AS freq"),
    ("sorted", "CREATE TABLE phrases (id, tabkeys TEXT, phrase TEXT, freq INTEGER)"),
    ("indexed", "CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER)"),
]:
    db = sqlite3.connect(f"{work}/{name}.db")
    db.execute(sql)
    if name in ("sorted", "indexed"):
        db.executemany("INSERT INTO phrases VALUES (?, 'ab', ?, 1)", ((50000 - i, chr(0x554A)) for i in range(50000)))
    db.commit()
    db.close()
PY

# The resident memory of a normal run, in KiB: a small table, or one of the
# size of the input at hand (the whole table is held).
normal_run() {
  /usr/bin/time -f '%M' -o "$work/usage" "$tabimport" "$@" > /dev/null 2>&1
  normal=$(tail -n 1 "$work/usage")
}
normal_run -f rime -mg "$work/normal.yaml"
status=0
# bounded NAME EXPECTED_EXIT ARGS...
bounded() {
  local name=$1 want=$2; shift 2
  /usr/bin/time -f '%e %M' -o "$work/usage" "$tabimport" "$@" > /dev/null 2> "$work/err"
  local rc=$? seconds kib
  read -r seconds kib < <(tail -n 1 "$work/usage")
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL $name: exit $rc, not $want: $(head -c 300 "$work/err")"
    status=1
  fi
  if awk -v s="$seconds" 'BEGIN { exit !(s >= 1.0) }'; then
    echo "FAIL $name: $seconds s"
    status=1
  fi
  if [ "$kib" -gt $((normal + 10240)) ]; then
    echo "FAIL $name: $kib KiB resident, a normal run $normal KiB"
    status=1
  fi
  echo "$name: exit $rc, $seconds s, $kib KiB (a normal run: $normal KiB)"
}
bounded "a header pattern of 30,000 bytes" 0 -f rime -mg "$work/long-pattern.yaml"
bounded "20,000 nested groups" 0 -f rime -mg "$work/nested.yaml"
bounded "-x of 30,000 bytes" 0 -f rime -mg -x "$(head -c 30000 /dev/zero | tr '\0' a)" "$work/normal.yaml"
bounded "a backtracking pattern" 0 -f rime -mg "$work/backtracking.yaml"
bounded "-x '(a*)*b' on 10,000 keys" 0 -f fcitx -mg -x '(a*)*b' "$work/keys8.txt"
normal_run -f rime -mg "$work/many-characters.yaml"
bounded "one character with 80,000 keys" 0 -f rime -mg "$work/many-keys.yaml"
normal_run -f rime -mg "$work/normal.yaml"
bounded "a view of endless rows" 1 -f ibus -mg "$work/endless.db"
bounded "a view of a 900 MB blob" 1 -f ibus -mg "$work/blob.db"
bounded "a view of a 800 MB key" 1 -f ibus -mg "$work/hex.db"
normal_run -f ibus -mg "$work/indexed.db"
bounded "50,000 rows sorted by an id without an index" 0 -f ibus -mg "$work/sorted.db"
# SQLite's temporary files are unlinked as they are made: the opens tell.
if command -v strace > /dev/null && strace -o /dev/null -e trace=none true 2> /dev/null; then
  strace -f -qq -e trace=open,openat -o "$work/trace" "$tabimport" -f ibus -mg "$work/sorted.db" > /dev/null 2>&1
  if grep -E 'etilqs|/var/tmp|"'"$work"'/tmp' "$work/trace" | grep -v ENOENT | grep -q .; then
    echo "FAIL: a temporary file: $(grep -E 'etilqs|/var/tmp|tmp/' "$work/trace" | head -n 3)"
    status=1
  fi
fi
exit $status
