#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lexitor's loops against the limits in bench/limits/: minimal programs that
# write the same bytes (checked with cmp first), by turns with run_pairs,
# pinned to one processor. So far the limit of -ig -oq, a table of ready
# entries for every pair of bytes.
# Usage: bench/limits.sh [MiB] [runs]   (after make; defaults 32 and 11; CPU, default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${BUILD:-build}"
mib=${1:-32}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/bench/gb_corpus.sh" "$mib" "$work/corpus"
"$bin/lexitor/lexitor" -ig -oq < "$work/corpus" > "$work/ours"
"$bin/bench/quwei_limit" < "$work/corpus" > "$work/limit"
cmp "$work/ours" "$work/limit" || { echo "the limit of -ig -oq writes other bytes"; exit 1; }
echo "== lexitor -ig -oq on $mib MiB against its limit"
taskset -c "${CPU:-1}" "$bin/bench/run_pairs" "$runs" "$bin/lexitor/lexitor -ig -oq <$work/corpus >/dev/null" \
  "$bin/bench/quwei_limit <$work/corpus >/dev/null" 2> /dev/null | tail -n 3
