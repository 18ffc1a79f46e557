#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The peers judge what untabulon writes for them, for each sample
# dictionary and for dictionaries compiled from the samples of real tables
# (data/peers, imported by tabimport): libime_tabledict (fcitx5) compiles the fcitx table and its
# dump holds exactly the dictionary's key and character pairs;
# ibus-table-createdb builds a database whose phrases table holds exactly
# them; rime_deployer compiles the Rime dictionary with a minimal schema
# into its table.bin, collecting as many entries. The pairs expected come
# from untabulon's own table converted by iconv. A peer whose tool is not
# installed is skipped, and said so.
# Usage: peer_formats_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
untabulon=$build/untabulon/untabulon
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
status=0
judged=0
fail() { echo "FAIL: $*"; status=1; }

# The key and character pairs of a dictionary, "key<TAB>character" sorted,
# each once: the preview and dictionary lines of its table, characters
# through iconv. A dictionary of the HK order holds the characters of the
# ETen order slot by slot, so its table is read in the ETen order for iconv.
expected_pairs() {  # expected_pairs DICT CHARSET
  "$untabulon" "$1" 2>/dev/null | tr -d '\r' | sed '1,/^BEGIN\(PREVIEW\|DICTIONARY\)$/d' | grep -a -v '^BEGINDICTIONARY$' |
    iconv -c -f "$2" -t UTF-8 |
    python3 -c 'import re, sys
def unescaped(key):  # the escapes of the table format: \0dd and \1dd in octal, \c for c
    return re.sub(r"\\([01][0-7][0-7]|[^0-9])", lambda m: chr(int(m.group(1), 8)) if len(m.group(1)) == 3 else m.group(1), key)
for line in sys.stdin.buffer.read().decode().splitlines():
    key, chars = line.split(" ", 1)
    for c in chars:
        print(unescaped(key) + "\t" + c)' | LC_ALL=C sort -u
}

# Dictionaries from the real tables, each compiled with the command its
# imported table's comment gives.
samples="wubi:GB2312::$build/dictionaries/wubi.dic pinyin:GB2312::$build/dictionaries/pinyin.dic
  cangjie:BIG5::$build/dictionaries/cangjie.dic cangjie-hk:BIG5:-h:$build/dictionaries/cangjie-hk.dic"
for real in "wbx fcitx -mg wbx-fcitx.txt" "cj fcitx -mg cj-fcitx.txt" "zrm fcitx -mg zrm-fcitx.txt" \
            "erbi fcitx -mg erbi-fcitx.txt" "wubi86 rime -mg wubi86.dict.yaml" "cangjie5 rime -mb cangjie5.dict.yaml" \
            "cangjie5-db ibus -mb cangjie5-sample.db" "wbx-gbk fcitx -mk wbx-fcitx.txt" \
            "cangjie5-hkscs rime -ms cangjie5.dict.yaml" "cantonese-hkscs ibus -ms cantonese-sample.db"; do
  read -r name format mode file <<< "$real"
  "$build/tabimport/tabimport" -f "$format" $mode "$src/data/peers/$file" > "$work/$name.tab" 2>/dev/null ||
    fail "$name: tabimport failed"
  args=$(sed -n 's/^# Compile it with: tabulon \(.*\) < table > dictionary\r\{0,1\}$/\1/p' "$work/$name.tab")
  eval "set -- $args"
  "$build/tabulon/tabulon" "$@" < "$work/$name.tab" > "$work/$name.dic" 2>/dev/null || fail "$name: tabulon failed"
  case $mode in -mb) charset=BIG5 ;; -mk) charset=GBK ;; -ms) charset=BIG5-HKSCS ;; *) charset=GB2312 ;; esac
  samples="$samples $name:$charset::$work/$name.dic"
done

for sample in $samples; do
  IFS=: read -r name charset hk dict <<< "$sample"
  expected_pairs "$dict" "$charset" > "$work/$name.expected"
  count=$(wc -l < "$work/$name.expected")
  [ "$count" -gt 0 ] || fail "$name: no pairs expected"

  if command -v libime_tabledict >/dev/null; then
    "$untabulon" $hk -f fcitx "$dict" > "$work/$name.fcitx.txt" 2>/dev/null
    if libime_tabledict "$work/$name.fcitx.txt" "$work/$name.fcitx.dict" &&
       libime_tabledict -d "$work/$name.fcitx.dict" "$work/$name.fcitx.dump"; then
      sed -n '/^\[Data\]$/,$p' "$work/$name.fcitx.dump" | sed 1d | awk '{ print $1 "\t" $2 }' | LC_ALL=C sort |
        cmp -s - "$work/$name.expected" || fail "$name: the fcitx dump differs from the dictionary's pairs"
    else
      fail "$name: libime_tabledict refused the fcitx table"
    fi
    judged=$((judged + 1))
  fi

  if command -v ibus-table-createdb >/dev/null && command -v python3 >/dev/null; then
    "$untabulon" $hk -f ibus -n "$name" "$dict" > "$work/$name.ibus.txt" 2>/dev/null
    if (cd "$work" && ibus-table-createdb -s "$name.ibus.txt" -n "$name.db" > "$name.ibus.log" 2>&1); then
      python3 -c 'import sqlite3, sys
for key, phrase in sqlite3.connect(sys.argv[1]).execute("select tabkeys, phrase from phrases"):
    print(key + "\t" + phrase)' "$work/$name.db" | LC_ALL=C sort |
        cmp -s - "$work/$name.expected" || fail "$name: the ibus database's phrases differ from the dictionary's pairs"
    else
      fail "$name: ibus-table-createdb refused the ibus table: $(tail -n 3 "$work/$name.ibus.log")"
    fi
    judged=$((judged + 1))
  fi

  if command -v rime_deployer >/dev/null; then
    rime=$work/rime-$name
    mkdir -p "$rime"
    schema=$(echo "$name" | tr -- - _)
    "$untabulon" $hk -f rime -n "$schema" "$dict" > "$rime/$schema.dict.yaml" 2>/dev/null
    "$untabulon" $hk -f rime-schema -n "$schema" "$dict" > "$rime/$schema.schema.yaml" 2>/dev/null
    printf 'schema_list:\n  - schema: %s\n' "$schema" > "$rime/default.yaml"
    (cd "$rime" && rime_deployer --build . > deploy.log 2>&1)
    collected=$(sed -n 's/.*Pass 1: total \([0-9]*\) entries collected.*/\1/p' "$rime/deploy.log" | head -n 1)
    [ -s "$rime/build/$schema.table.bin" ] || fail "$name: rime_deployer wrote no table.bin"
    [ "${collected:-}" = "$count" ] || fail "$name: rime_deployer collected ${collected:-no} entries, not $count"
    judged=$((judged + 1))
  fi
done
for tool in libime_tabledict ibus-table-createdb rime_deployer; do
  command -v $tool >/dev/null || echo "skipped: $tool is not installed"
done
echo "$judged peer checks"
[ "$judged" -gt 0 ] || exit 77
exit $status
