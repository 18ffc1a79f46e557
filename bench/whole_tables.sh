#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tabimport -t on the largest Debian tables beside iconv on the same bytes
# (for a database: the text of its phrases rows), by turns with run_pairs,
# and the peak memory of each run against its file's size.
# Usage: bench/whole_tables.sh [runs]   (after make; default 11; pinned to CPU, default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
runs=${1:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tables=()
if command -v libime_tabledict > /dev/null && [ -f /usr/share/libime/wbpy.main.dict ]; then
  libime_tabledict -d /usr/share/libime/wbpy.main.dict "$work/wbpy.txt"
  tables+=("fcitx:$work/wbpy.txt:$work/wbpy.txt")
fi
[ -f /usr/share/rime-data/wubi86.dict.yaml ] &&
  tables+=("rime:/usr/share/rime-data/wubi86.dict.yaml:/usr/share/rime-data/wubi86.dict.yaml")
db=/usr/share/ibus-table/tables/wubi-haifeng86.db
if [ -f "$db" ]; then
  python3 -c 'import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro&immutable=1", uri=True)
with open(sys.argv[2], "w", encoding="utf-8") as f:
    for row in db.execute("SELECT * FROM phrases"): f.write("|".join(map(str, row)) + "\n")' "$db" "$work/rows.txt"
  tables+=("ibus:$db:$work/rows.txt")
fi
[ ${#tables[@]} -gt 0 ] || { echo "no large peer table installed"; exit 0; }
for t in "${tables[@]}"; do
  IFS=: read -r format file bytes <<< "$t"
  for target in fcitx ibus rime; do
    echo "== $(basename "$file") -t $target"
    taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$bin/tabimport/tabimport -t $target -f $format $file" \
      "/usr/bin/iconv -f UTF-8 -t UTF-16 $bytes" 2> /dev/null | tail -n 3
    /usr/bin/time -f '%M' -o "$work/kib" "$bin/tabimport/tabimport" -t "$target" -f "$format" "$file" > /dev/null 2>&1
    echo "peak $(tail -n 1 "$work/kib") KiB for a file of $(( $(stat -c %s "$file") / 1024 )) KiB"
  done
done
