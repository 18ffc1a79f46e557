#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The ready entries keys_limit reads: for each key of a stream, lexitor's
# output for it alone, as a line "key<TAB>entries" (line ends taken out).
# lexitor is run once on all the keys, each after a separator key of one
# candidate, so that a key with no candidate keeps its place.
# Usage: ready_keys.py LEXITOR DICTIONARY KEYFILE STREAM OUT
import subprocess
import sys

lexitor, dic, keyfile, stream, out = sys.argv[1:6]


def run(data):
    return subprocess.run([lexitor, "-i" + dic, "-og"], input=data, capture_output=True, check=True).stdout


tokens = sorted({t for t in open(stream, "rb").read().replace(b"\n", b" ").split(b" ") if t})
sep = entry = None
for key in open(keyfile, "rb").read().split():
    got = run(key + b"\n").replace(b"\r\n", b"")
    if got.count(b" ") == 1:
        sep, entry = key, got
        break
if sep is None:
    sys.exit("no key of one candidate")
text = run(b"".join(sep + b" " + t + b"\n" for t in tokens)).replace(b"\r\n", b"")
at = 0
with open(out, "wb") as f:
    for t in tokens:
        if not text.startswith(entry, at):
            sys.exit("the separator's entry is not where it should be")
        at += len(entry)
        if t == sep:
            end = at + len(entry)
        else:
            end = text.find(entry, at)
            end = len(text) if end < 0 else end
        if end > at:
            f.write(t + b"\t" + text[at:end] + b"\n")
        at = end
