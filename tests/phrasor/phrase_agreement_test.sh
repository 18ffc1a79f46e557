#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How often phrasor gives a Debian table's phrases one of the codes the
# table gives them, held out (learned from a random half of the phrases,
# measured on the other half), as bench/phrase_agreement.sh measures it:
# at least 99.9 % for wbx, Rime's wubi86 and wubi-jidian86.db, and 99.0 %
# for erbi with the readings of Rime's pinyin_simp (-y). A table not
# installed is skipped, and said so with its Debian package.
# Usage: phrase_agreement_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/support/peer_packages.sh"
command -v python3 > /dev/null || { echo "python3 not installed: skipped"; exit 77; }
for f in /usr/share/libime/wbx.main.dict /usr/share/libime/erbi.main.dict /usr/share/rime-data/wubi86.dict.yaml \
  /usr/share/ibus-table/tables/wubi-jidian86.db /usr/share/rime-data/pinyin_simp.dict.yaml; do
  [ -f "$f" ] || { echo "$f not installed ($(package_of "$f")): skipped"; exit 77; }
done
command -v libime_tabledict > /dev/null || { echo "libime_tabledict not installed (libime-bin): skipped"; exit 77; }
out=$(BUILD=$build READINGS=/usr/share/rime-data/pinyin_simp.dict.yaml bash "$src/bench/phrase_agreement.sh" 2>&1) || {
  echo "$out"
  echo "FAIL: bench/phrase_agreement.sh failed"
  exit 1
}
echo "$out"
OUT=$out python3 - << 'PY'
import os, re, sys

# The share of each table's phrases that agree, by the line that gives it.
agree = {}
table = None
for line in os.environ["OUT"].split("\n"):
    if m := re.match(r"(\S+) \((\w+)\), pick", line):
        table = m.group(1)
    elif m := re.match(r"  (held out(?:, with the readings of \S+)?): all: ([\d.]+)% of (\d+)", line):
        agree[table, m.group(1).startswith("held out, with")] = float(m.group(2))
targets = [("wbx", False, 99.9), ("wubi86", False, 99.9), ("wubi-jidian86", False, 99.9), ("erbi", True, 99.0)]
failed = False
for name, read, least in targets:
    got = agree.get((name, read))
    what = f"{name} held out{' with the readings' if read else ''}"
    if got is None or got < least:
        print(f"FAIL: {what}: {got} %, the least is {least} %")
        failed = True
    else:
        print(f"ok: {what}: {got} % (at least {least} %)")
sys.exit(1 if failed else 0)
PY
