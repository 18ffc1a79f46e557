#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A short tour of the suite on the sample data in data/. Output that holds
# Chinese text is shown through iconv, so a UTF-8 terminal can read it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
data="$top/data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tabulon="$bin/tabulon/tabulon"
lexitor="$bin/lexitor/lexitor"
phrasor="$bin/phrasor/phrasor"
untabulon="$bin/untabulon/untabulon"
tabimport="$bin/tabimport/tabimport"

step() { printf '\n== %s\n' "$*"; }

# Shows the first keyed slots of a dictionary: index, key text, character.
# Logical bytes are recovered by dropping the stored 0x0D bytes.
show_dict() {
  tr -d '\r' < "$1" | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' | awk -v limit="$2" -v layout="$3" '
    { b[n++] = $1 }
    END {
      base = b[0]; w = b[1]; plen = b[3] * 256 + b[4]
      slots = (base == 1) ? 6768 : 13094
      printf "base %d (%s), key width %d, wildkey %d, preview %d bytes\n", base, base == 1 ? "GB" : "Big5", w, b[2], plen
      shown = 0
      for (i = 0; i < slots && shown < limit; i++) {
        o = 16 + i * w; key = ""
        for (k = 0; k < w && b[o + k] != 0; k++) key = key sprintf("%c", b[o + k])
        if (key == "") continue
        if (base == 1) { lead = 176 + int(i / 94); trail = 161 + i % 94 }
        else if (i < 5401) { lead = 164 + int(i / 157); c = i % 157; trail = c < 63 ? 64 + c : 98 + c }
        else { j = i - 5401; r = int(j / 157); c = j % 157
               if (layout == "hk") { if (c < 94) { lead = 198 + r; trail = 161 + c } else { lead = 199 + r; trail = 64 + c - 94 } }
               else { lead = 201 + r; trail = c < 63 ? 64 + c : 98 + c } }
        printf "  slot %5d  %-8s %c%c\n", i, key, lead, trail
        shown++
      }
    }'
}

step "Compile the pinyin table (GB, key width 6)"
echo "\$ tabulon -mg -k6 < data/pinyin-gb.tab > pinyin.dic"
"$tabulon" -mg -k6 < "$data/pinyin-gb.tab" > "$work/pinyin.dic"
ls -l "$work/pinyin.dic" | awk '{print $5 " bytes: 16 + 6768 x 6 = 40624 logical bytes, and a 0x0D before each 0x0A of them as stored"}'
show_dict "$work/pinyin.dic" 8 eten | iconv -f GB2312 -t UTF-8

step "Compile the Wubi table, with its one-letter preview section"
echo "\$ tabulon -mg < data/wubi-gb.tab > wubi.dic"
"$tabulon" -mg < "$data/wubi-gb.tab" > "$work/wubi.dic"
show_dict "$work/wubi.dic" 6 eten | iconv -f GB2312 -t UTF-8

step "Compile the Cangjie table in both Big5 orders"
echo "\$ tabulon -mb -k5 < data/cangjie-big5.tab > cangjie.dic"
"$tabulon" -mb -k5 < "$data/cangjie-big5.tab" > "$work/cangjie.dic"
show_dict "$work/cangjie.dic" 6 eten | iconv -f BIG5 -t UTF-8
echo "\$ tabulon -mh -k5 < data/cangjie-big5.tab > cangjie-hk.dic"
echo "  (the warnings: 45 of the table's ETen codes lie outside the HK order's level 2)"
"$tabulon" -mh -k5 < "$data/cangjie-big5.tab" > "$work/cangjie-hk.dic"
cmp -l "$work/cangjie.dic" "$work/cangjie-hk.dic" | wc -l | awk '{print "  the two differ in " $1 " bytes, all in level 2"}'

step "lexitor: QuWei numbers to GB, and to HZ"
echo "\$ echo '1601 2354 4327' | lexitor -iq -og | iconv -f GB2312 -t UTF-8"
echo '1601 2354 4327' | "$lexitor" -iq -og | iconv -f GB2312 -t UTF-8
echo "\$ echo '1601 2354 4327' | lexitor -iq -og -h"
echo '1601 2354 4327' | "$lexitor" -iq -og -h

step "lexitor: GB text to QuWei numbers"
echo "\$ head -2 data/tang-gb.txt | lexitor -ig -oq | iconv -f GB2312 -t UTF-8"
head -2 "$data/tang-gb.txt" | "$lexitor" -ig -oq | iconv -f GB2312 -t UTF-8

step "lexitor: the keys of characters in the sample dictionaries"
echo "\$ echo 中国人民 | iconv -t GB2312 | lexitor -ig -owubi.dic | iconv -f GB2312 -t UTF-8"
echo 中国人民 | iconv -f UTF-8 -t GB2312 | (cd "$work" && "$lexitor" -ig -owubi.dic) | iconv -f GB2312 -t UTF-8
echo "\$ echo 中国人民 | iconv -t GB2312 | lexitor -ig -opinyin.dic | iconv -f GB2312 -t UTF-8"
echo 中国人民 | iconv -f UTF-8 -t GB2312 | (cd "$work" && "$lexitor" -ig -opinyin.dic) | iconv -f GB2312 -t UTF-8
echo "\$ echo 日明晶 | iconv -t BIG5 | lexitor -ib -ocangjie.dic | iconv -f BIG5 -t UTF-8"
echo 日明晶 | iconv -f UTF-8 -t BIG5 | (cd "$work" && "$lexitor" -ib -ocangjie.dic) | iconv -f BIG5 -t UTF-8

step "lexitor: typed keys to characters (HZINPUTDIR finds the dictionaries; to type these yourself: export HZINPUTDIR=build/dictionaries)"
export HZINPUTDIR="$work"
echo "\$ echo 'zhong wen' | lexitor -ipinyin.dic -og | iconv -f GB2312 -t UTF-8"
echo 'zhong wen' | "$lexitor" -ipinyin.dic -og | iconv -f GB2312 -t UTF-8
echo "\$ echo 'zhon' | lexitor -ipinyin.dic -owubi.dic     # a key cut short, shown with Wubi keys"
echo 'zhon' | "$lexitor" -ipinyin.dic -owubi.dic | iconv -f GB2312 -t UTF-8
echo "\$ echo 'k?h? wq?' | lexitor -iwubi.dic -ow    # ? stands for any one key"
echo 'k?h? wq?' | "$lexitor" -iwubi.dic -ow | iconv -f GB2312 -t UTF-8
printf '%s\n' "\$ printf '\\\\033t\\n' | lexitor -iwubi.dic -ow    # ESC: the preview entries"
printf '\\033t\n' | "$lexitor" -iwubi.dic -ow | iconv -f GB2312 -t UTF-8

step "lexitor and phrasor with -u: UTF-8 text straight in and out, no iconv around them"
echo "\$ echo '中国人民，日月' | lexitor -ig -owubi.dic -u    # ， has no slot; passed over"
echo '中国人民，日月' | (cd "$work" && "$lexitor" -ig -owubi.dic -u)
echo "\$ echo 'zhong wen' | lexitor -ipinyin.dic -og -u"
echo 'zhong wen' | "$lexitor" -ipinyin.dic -og -u
echo "\$ echo '한中文' | lexitor -ig -oq -u    # a character outside GB 2312: passed over, counted"
echo '한中文' | "$lexitor" -ig -oq -u 2>&1
echo "\$ echo 日明晶 | lexitor -ib -ocangjie.dic -u"
echo 日明晶 | (cd "$work" && "$lexitor" -ib -ocangjie.dic -u)
echo "\$ echo '兰叶春葳蕤，桂华秋皎洁' | phrasor -c -u | tail -n 2"
echo '兰叶春葳蕤，桂华秋皎洁' | "$phrasor" -c -u | tail -n 2

step "GBK and Big5-HKSCS: two more sets, whole two-byte code spaces"
printf '%s\n' "\$ printf 'BEGINDICTIONARY\\nxyz 丂\\nzz 亜\\n' | iconv -t GBK | tabulon -mk > gbk.dic"
printf 'BEGINDICTIONARY\nxyz 丂\nzz 亜\n' | iconv -t GBK | "$tabulon" -mk > "$work/gbk.dic"
echo "\$ echo 丂亜中 | lexitor -ik -ogbk.dic -u    # 丂 and 亜 are beyond GB 2312"
echo 丂亜中 | (cd "$work" && "$lexitor" -ik -ogbk.dic -u)
echo "\$ untabulon -f fcitx gbk.dic | tail -n 2"
"$untabulon" -f fcitx "$work/gbk.dic" 2>/dev/null | tail -n 2
printf '%s\n' "\$ printf 'BEGINDICTIONARY\\nab 𠄌\\n' | iconv -t BIG5-HKSCS | tabulon -ms > hkscs.dic    # a character of plane 2"
printf 'BEGINDICTIONARY\nab 𠄌\n' | iconv -t BIG5-HKSCS | "$tabulon" -ms > "$work/hkscs.dic"
echo "\$ echo ab | lexitor -ihkscs.dic -os -u"
echo ab | (cd "$work" && "$lexitor" -ihkscs.dic -os -u)

step "phrasor: the phrases of the sample text with their Wubi codes"
echo "\$ head -6 data/tang-gb.txt | phrasor -c | iconv -f GB2312 -t UTF-8     # wubi.dic from HZINPUTDIR"
head -6 "$data/tang-gb.txt" | "$phrasor" -c | iconv -f GB2312 -t UTF-8

step "phrasor by a table's own rule: a word list coded by Rime's and by fcitx5's Wubi tables"
printf '%s\n' "\$ printf '中国\\n人民\\t9\\n' | phrasor -c -f rime -d data/peers/wubi86.dict.yaml -l -o rime"
printf '中国\n人民\t9\n' | "$phrasor" -c -f rime -d "$data/peers/wubi86.dict.yaml" -l -o rime
printf '%s\n' "\$ printf '节节\\n' | phrasor -c -f fcitx -d data/peers/wbx-fcitx.txt -l -p all -o fcitx    # every code"
printf '节节\n' | "$phrasor" -c -f fcitx -d "$data/peers/wbx-fcitx.txt" -l -p all -o fcitx

step "untabulon: a dictionary back into a table"
echo "\$ untabulon cangjie.dic | head -8 | iconv -f BIG5 -t UTF-8"
(cd "$work" && "$untabulon" cangjie.dic) | head -8 | iconv -f BIG5 -t UTF-8
echo "\$ untabulon wubi.dic | tabulon -mg -k4 '-w?' | cmp - wubi.dic && echo same"
(cd "$work" && "$untabulon" wubi.dic | "$tabulon" -mg -k4 '-w?' | cmp - wubi.dic && echo same)

step "untabulon: a dictionary for today's input methods, in UTF-8"
echo "\$ untabulon -f fcitx pinyin.dic | head -6     # fcitx5's table; also -f ibus, -f rime"
(cd "$work" && "$untabulon" -f fcitx pinyin.dic 2>/dev/null) | head -6
echo "\$ untabulon -f rime -n cangjie cangjie.dic | sed -n '3,5p;9,11p'"
(cd "$work" && "$untabulon" -f rime -n cangjie cangjie.dic 2>/dev/null) | sed -n '3,5p;9,11p'

step "tabimport: a UTF-8 table of fcitx5 back into a GB table"
echo "\$ untabulon -f fcitx wubi.dic | tabimport -f fcitx -mg | tail -n +3 | head -4 | iconv -f GB2312 -t UTF-8"
(cd "$work" && "$untabulon" -f fcitx wubi.dic 2>/dev/null | "$tabimport" -f fcitx -mg) | tail -n +3 | head -4 |
  iconv -f GB2312 -t UTF-8

step "A table with an error"
printf '%s\n' "\$ printf 'BEGINDICTIONARY\\nab\\\\9 x\\n' | tabulon -mg"
printf 'BEGINDICTIONARY\nab\\9 x\n' | "$tabulon" -mg > /dev/null || echo "  exit code $?"
