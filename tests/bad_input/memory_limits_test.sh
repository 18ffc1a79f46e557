#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a limit on address space (ulimit -v), every program either does its
# work or ends with its memory message and exit code: never a signal or an
# abort. Inputs are small ones and ones that make a program hold a lot (a
# key, a token or a phrase of 16 MiB). Limits below what a static program
# needs to start at all are passed over: the C library fails there before
# any of our code runs.
# Usage: memory_limits_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/dictionaries/wubi.dic "$work/"
export HZINPUTDIR="$work" SOURCE_DATE_EPOCH=0
head -c 16777216 /dev/zero | tr '\0' 'a' > "$work/key"
{ printf 'BEGINDICTIONARY\n'; cat "$work/key"; printf ' \260\241\n'; } > "$work/table"
awk 'BEGIN { for (i = 0; i < 4194304; i++) printf "%c%c", 176 + i % 72, 161 + i % 94 }' > "$work/phrase"

status=0
checked=0
# run LIMIT MEMORY_CODE MESSAGE INPUT PROGRAM ARGS...
run() {
  local limit=$1 code=$2 message=$3 input=$4; shift 4
  local rc err
  # Below the limit that the program needs to start, even its usage fails
  # (a signal, or the loader's 127).
  (ulimit -v "$limit"; exec "$1" > /dev/null 2> /dev/null < /dev/null) 2> /dev/null
  rc=$?
  [ $rc -ge 127 ] && return
  (ulimit -v "$limit"; exec "$@" < "$input" > /dev/null 2> "$work/err") 2> /dev/null
  rc=$?
  err=$(tr -d '\r' < "$work/err")
  checked=$((checked + 1))
  if [ "$rc" -eq 0 ] || { [ "$rc" -eq "$code" ] && [ "$err" = "$message" ]; }; then
    return
  fi
  echo "FAIL under ulimit -v $limit: $* < $(basename "$input"): exit $rc: $err"
  status=1
}
for limit in 1400 1800 2500 4000 8000 20000; do
  for input in "$src/data/tang-gb.txt" "$work/key" "$work/phrase"; do
    run $limit 3 "Unable to alloc memory for dictionary." "$input" "$build/lexitor/lexitor" -iwubi.dic -og
    run $limit 3 "Unable to alloc memory for dictionary." "$input" "$build/lexitor/lexitor" -iwubi.dic -ow
    run $limit 3 "Unable to alloc memory for dictionary." "$input" "$build/lexitor/lexitor" -ig -oq
    run $limit 1 "Unable to alloc memory for WuBi Code!" "$input" "$build/phrasor/phrasor" -c
  done
  for input in "$src/data/pinyin-gb.tab" "$work/table"; do
    run $limit 1 "Unable to alloc memory for WuBi Code!" "$input" "$build/tabulon/tabulon" -mb -k8
  done
  run $limit 1 "untabulon: Unable to alloc memory for dictionary." /dev/null "$build/untabulon/untabulon" "$work/wubi.dic"
done
echo "$checked runs under memory limits checked"
[ "$checked" -gt 0 ] || { echo "no limit let the programs start: skipped"; exit 77; }
exit $status
