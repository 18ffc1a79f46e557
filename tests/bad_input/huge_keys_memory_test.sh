#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A key of 64 MiB in a table, or a token of 64 MiB on lexitor's input, of
# letters or of wildkey symbols, costs no more memory than a normal run:
# the peak resident size stays within 1 MiB of that of a short input.
# Usage: huge_keys_memory_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
[ -x /usr/bin/time ] || { echo "GNU time not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/dictionaries/wubi.dic "$work/"
export HZINPUTDIR="$work"
size=$((64 * 1048576))
head -c $size /dev/zero | tr '\0' 'a' > "$work/letters"
head -c $size /dev/zero | tr '\0' '?' > "$work/symbols"
{ printf 'BEGINDICTIONARY\n'; cat "$work/letters"; printf ' \260\241\nab \260\242\n'; } > "$work/table.huge"
printf 'BEGINDICTIONARY\naaaa \260\241\nab \260\242\n' > "$work/table.short"
{ printf 'ab '; cat "$work/letters"; printf ' cd\n'; } > "$work/letters.huge"
{ printf 'ab '; cat "$work/symbols"; printf ' cd\n'; } > "$work/symbols.huge"
printf 'ab aaaa cd\n' > "$work/letters.short"
printf 'ab ???? cd\n' > "$work/symbols.short"

peak() {  # peak INPUT PROGRAM ARGS...: the peak resident size in KiB
  local input=$1; shift
  /usr/bin/time -f %M -o "$work/peak" "$@" < "$input" > /dev/null 2> /dev/null
  cat "$work/peak"
}
status=0
check() {  # check NAME SHORT HUGE PROGRAM ARGS...
  local name=$1 short=$2 huge=$3; shift 3
  local a b
  a=$(peak "$short" "$@")
  b=$(peak "$huge" "$@")
  echo "$name: $a KiB for a short input, $b KiB for 64 MiB"
  if [ $((b - a)) -gt 1024 ]; then
    echo "FAIL $name: $((b - a)) KiB more"
    status=1
  fi
}
cd "$work"
check "tabulon, a 64 MiB key" table.short table.huge "$build/tabulon/tabulon" -mg
check "lexitor -og, a 64 MiB key of letters" letters.short letters.huge "$build/lexitor/lexitor" -iwubi.dic -og
check "lexitor -ow, a 64 MiB key of letters" letters.short letters.huge "$build/lexitor/lexitor" -iwubi.dic -ow
check "lexitor -ow, a 64 MiB key of symbols" symbols.short symbols.huge "$build/lexitor/lexitor" -iwubi.dic -ow
exit $status
