#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every manual page renders without a warning.
# Usage: man_pages_test.sh BUILD_DIR (the pages as configured there)
set -u
command -v groff >/dev/null 2>&1 || { echo "groff not installed: skipped"; exit 77; }
status=0
for page in "$1"/man/*.[1-9]; do
  out=$(groff -man -ww -z "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$out" ]; then
    echo "$page:"
    echo "$out"
    status=1
  else
    echo "$(basename "$page"): clean"
  fi
done
exit $status
