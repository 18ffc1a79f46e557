#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# An install into a temporary prefix gives working programs there, with the
# sample dictionaries found through HZINPUTDIR.
# Usage: install_test.sh BUILD_DIR
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null

fail() { echo "FAIL: $*"; exit 1; }
for f in bin/tabulon bin/lexitor bin/phrasor bin/untabulon bin/tabimport share/man/man1/tabimport.1.gz share/man/man1/tabulon.1.gz share/man/man1/lexitor.1.gz \
         share/man/man1/phrasor.1.gz share/man/man1/untabulon.1.gz share/man/man5/glyphora-dict.5.gz \
         share/glyphora/wubi.dic share/glyphora/pinyin-gb.tab; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done

got=$(echo 1601 | "$prefix/bin/lexitor" -iq -og -h | tr -d '\r')
[ "$got" = "1601~{0!~} " ] || fail "conversion gave '$got'"
got=$(echo 'khk lgy' | HZINPUTDIR="$prefix/share/glyphora" "$prefix/bin/lexitor" -iwubi.dic -og -h | tr -d '\r')
[ "$got" = "khk~{VP~} lgy~{9z~} " ] || fail "lookup gave '$got'"
"$prefix/bin/tabulon" -mg < "$prefix/share/glyphora/wubi-gb.tab" | cmp -s - "$prefix/share/glyphora/wubi.dic" ||
  fail "the installed table does not compile to the installed dictionary"
"$prefix/bin/untabulon" "$prefix/share/glyphora/wubi.dic" | "$prefix/bin/tabulon" -mg -k4 '-w?' |
  cmp -s - "$prefix/share/glyphora/wubi.dic" || fail "untabulon round trip"
# Every program answers --help and --version alone on standard output, exit
# 0; a wrong command line still shows the usage on standard error, exit 1,
# after a line that names the argument at fault.
version=$("$prefix/bin/tabulon" --version | tr -d '\r')
for p in tabulon lexitor phrasor untabulon tabimport; do
  [ "$("$prefix/bin/$p" --version | tr -d '\r')" = "$p ${version#tabulon }" ] || fail "$p --version"
  "$prefix/bin/$p" --help > "$prefix/help" 2> "$prefix/err" || fail "$p --help: exit $?"
  [ -s "$prefix/help" ] && [ ! -s "$prefix/err" ] || fail "$p --help: not the usage on standard output"
  "$prefix/bin/$p" --help --bogus > /dev/null 2> "$prefix/err" < /dev/null && fail "$p --help --bogus: exit 0"
  # The usage, after a first line that names the argument at fault.
  tail -n +2 "$prefix/err" | cmp -s "$prefix/help" - || fail "$p: a wrong command line shows no usage"
done
echo "installed tree works"
