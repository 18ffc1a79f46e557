#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the examples of the README and the manual pages that show their
# output (a "$ command" line and the lines after it) and compares. Output
# is compared without CR bytes and without trailing blanks.
# Usage: examples_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$src/data" "$work/data"
cp "$src"/data/*.tab "$src"/data/tang-gb.txt "$build"/dictionaries/*.dic "$work/"
export PATH="$build/tabulon:$build/lexitor:$build/phrasor:$build/untabulon:$PATH"
export HZINPUTDIR="$work" SOURCE_DATE_EPOCH=0
# The examples are typed at a UTF-8 terminal: iconv without -f reads the
# locale's charset.
export LC_ALL=C.UTF-8

# Prints the examples as records: "C<command>", "O<output line>", "E".
extract_readme() {
  awk '
    /^    \$ / { if (open) print "E"; print "C" substr($0, 7); open = 1; next }
    open && /^    / { print "O" substr($0, 5); next }
    open { print "E"; open = 0 }
    END { if (open) print "E" }' "$1"
}
extract_man() {
  awk '
    /^\.EX/ { inex = 1; next }
    /^\.EE/ { if (open) print "E"; inex = 0; open = 0; next }
    inex && /^\$ / { if (open) print "E"; print "C" substr($0, 3); open = 1; next }
    inex && open { print "O" $0 }' "$1" |
  sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
}

normalize() { tr -d '\r' | sed -e 's/[[:space:]]*$//'; }

status=0
count=0
check() {  # check FILE < records
  local file=$1 cmd="" expected="" kind line
  while IFS= read -r line; do
    kind=${line:0:1}
    case $kind in
      C) cmd=${line:1}; expected="" ;;
      O) expected+="${line:1}"$'\n' ;;
      E)
        got=$(cd "$work" && bash -c "$cmd" 2>&1 | normalize)
        want=$(printf '%s' "$expected" | normalize)
        count=$((count + 1))
        if [ "$got" != "$want" ]; then
          echo "$file: $cmd"
          echo "  expected: $want"
          echo "  got:      $got"
          status=1
        fi ;;
    esac
  done
}
check README.md < <(extract_readme "$src/README.md")
for page in "$build"/man/*.[1-9]; do
  check "$(basename "$page")" < <(extract_man "$page")
done
echo "$count examples run"
[ "$count" -gt 0 ] || status=1
exit $status
