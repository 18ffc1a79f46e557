#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every program, with a read error injected at each of its read calls in
# turn (dictionary, table, text, database) and a write error at each of its
# writes to standard output: each run ends non-zero with the read or write
# message, and the table compiler writes no part of a dictionary. strace
# injects the errors into the static binaries.
# Usage: fault_injection_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
command -v strace > /dev/null || { echo "strace not installed: skipped"; exit 77; }
strace -o /dev/null -e trace=none true 2> /dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HZINPUTDIR="$work" SOURCE_DATE_EPOCH=0 LC_ALL=C
bin=$build
cp "$build"/dictionaries/wubi.dic "$work/"
# A Big5 dictionary of width 8 (two reads), and a wubi.dic over 64 KiB: a
# GB dictionary of width 8 with a full preview section.
"$bin/tabulon/tabulon" -mb -k8 < "$src/data/cangjie-big5.tab" > "$work/cj8.dic" 2> /dev/null
mkdir -p "$work/big"
{
  echo BEGINPREVIEW
  awk 'BEGIN { for (r = 0; r < 6000; r++) printf "%c%c%c%c %c%c\n", 97 + r % 25, 97 + int(r / 25) % 25, 97 + int(r / 625) % 25, 97 + r % 7, 176 + r % 72, 161 + r % 94 }'
  sed -n '/^BEGINDICTIONARY/,$p' "$src/data/wubi-gb.tab"
} | "$bin/tabulon/tabulon" -mg -k8 > "$work/big/wubi.dic" 2> /dev/null
[ "$(wc -c < "$work/big/wubi.dic")" -gt 65536 ] || { echo "FAIL: the big wubi.dic is not over 64 KiB"; exit 1; }
printf 'a b c d\nab cd\n' > "$work/keys"
head -c 20000 "$src/data/wubi-gb.tab" > "$work/table"

status=0
checked=0
# case NAME CALL MESSAGE INPUT DIR PROGRAM ARGS...: CALL is the system call
# to fail (read, pread64 or write), MESSAGE what standard error must hold
# (an extended regular expression).
case_of() {
  local name=$1 call=$2 message=$3 input=$4 dir=$5; shift 5
  local calls k rc
  (cd "$dir" && HZINPUTDIR="$dir" strace -f -qq -e trace="$call,openat" -o "$work/trace" "$@" < "$input" \
    > /dev/null 2>&1)
  # The ordinals, among all calls of the kind, of those on the program's own
  # data: standard input and output, and the files it opened of the test's
  # (not the C library's /etc/localtime for phrasor's date, nor a shared
  # library that a sanitizer build loads).
  awk -v call="$call" -v src="$src/" -v work="$work/" '
    { sub(/^[0-9]+ +/, "") }
    /^openat\(/ {
      split($0, q, "\""); fd = $NF
      if (fd ~ /^[0-9]+$/) own[fd] = q[2] !~ /^\// || index(q[2], src) == 1 || index(q[2], work) == 1
      next
    }
    index($0, call "(") == 1 {
      n++; fd = substr($0, length(call) + 2); sub(/,.*/, "", fd)
      if (fd == 0 || fd == 1 || own[fd]) print n
    }' "$work/trace" > "$work/ordinals"
  calls=$(wc -l < "$work/ordinals")
  [ "$calls" -gt 0 ] || { echo "FAIL $name: no $call call seen"; status=1; return; }
  for k in $(cat "$work/ordinals"); do
    local error=EIO
    [ "$call" = write ] && error=ENOSPC
    (cd "$dir" && HZINPUTDIR="$dir" strace -f -qq -o /dev/null -e "inject=$call:error=$error:when=$k" "$@" \
      < "$input" > "$work/out" 2> "$work/err")
    rc=$?
    checked=$((checked + 1))
    if [ "$rc" -eq 0 ] || ! grep -q -E "$message" "$work/err"; then
      echo "FAIL $name: $call call $k ($calls checked): exit $rc: $(tr -d '\r' < "$work/err" | head -n 3)"
      status=1
    fi
    if [ "$1" = "$bin/tabulon/tabulon" ] && [ -s "$work/out" ]; then
      echo "FAIL $name: $call call $k: a partial dictionary of $(wc -c < "$work/out") bytes"
      status=1
    fi
  done
}

case_of "tabulon reading its table" read "Read error on standard input" "$work/table" "$work" "$bin/tabulon/tabulon" -mg
case_of "lexitor reading a dictionary of two blocks" read "Read error on" "$work/keys" "$work" \
  "$bin/lexitor/lexitor" -icj8.dic -ob
case_of "lexitor reading text" read "Read error on" "$src/data/tang-gb.txt" "$work" "$bin/lexitor/lexitor" -ig -oq
case_of "phrasor reading a wubi.dic over 64 KiB" read "Read error on" "$src/data/tang-gb.txt" "$work/big" \
  "$bin/phrasor/phrasor" -c
case_of "untabulon reading a dictionary" read "Read error on" /dev/null "$work" "$bin/untabulon/untabulon" cj8.dic
case_of "tabimport reading a table" read "Read error on" /dev/null "$work" \
  "$bin/tabimport/tabimport" -f fcitx -mg "$src/data/peers/wbx-fcitx.txt"
# A page SQLite could not read, in its integrity check or a query, is a
# read error too.
case_of "tabimport reading a database" pread64 "Read error on" \
  /dev/null "$work" \
  "$bin/tabimport/tabimport" -f ibus -mb "$src/data/peers/cangjie5-sample.db"

case_of "tabulon writing" write "Write error on standard output" "$work/table" "$work" "$bin/tabulon/tabulon" -mg
case_of "lexitor writing" write "Write error on standard output" "$src/data/tang-gb.txt" "$work" \
  "$bin/lexitor/lexitor" -ig -oq
case_of "phrasor writing" write "Write error on standard output" "$src/data/tang-gb.txt" "$work" \
  "$bin/phrasor/phrasor" -c
case_of "untabulon writing" write "Write error on standard output" /dev/null "$work" \
  "$bin/untabulon/untabulon" cj8.dic
case_of "tabimport writing" write "Write error on standard output" /dev/null "$work" \
  "$bin/tabimport/tabimport" -f fcitx -mg "$src/data/peers/wbx-fcitx.txt"

echo "$checked runs with an injected error checked"
exit $status
