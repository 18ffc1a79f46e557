#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The ready entries pairs_limit reads: for every pair of bytes whose first
# is 0x80 or above, lexitor's entry for it as text, in 16 bytes (up to 15
# bytes of the entry, then its length; 0 for a pair that names nothing).
# lexitor is run once on all the pairs, one a line, each after an anchor
# pair that names a character, so that every line gives one output line.
# Pairs with a byte that the stream rule takes (0x0A, 0x0D, 0x1A, NUL) as
# their second are left at 0: the limit's input never holds them.
# With -h among ARGS, the pairs are HZ text's, inside a frame: both bytes
# 0x21 to 0x7E, but the "~}" that ends the frame.
# Usage: ready_pairs.py OUT LEXITOR ARGS...   (e.g. -ig -owubi.dic)
import subprocess
import sys

out, lexitor, args = sys.argv[1], sys.argv[2], sys.argv[3:]
hz = "-h" in args


def run(data):
    return subprocess.run([lexitor, *args], input=data, capture_output=True, check=True).stdout


# A line of text holding the pairs: inside a frame of its own in HZ.
def line(pairs):
    return (b"~{" + pairs + b"~}\n") if hz else pairs + b"\n"


anchor = entry = None
for lead in range(0xB0, 0x100):
    pair = bytes([lead, 0xA1]) if lead < 0xFA else bytes([lead, 0x40])
    if hz:
        pair = bytes([pair[0] - 0x80, pair[1] - 0x80])
    got = run(line(pair))
    if got.endswith(b"\r\n") and got.count(b"\r\n") == 1:
        anchor, entry = pair, got[:-2]
        break
if anchor is None:
    sys.exit("no anchor pair names a character")
if hz:
    pairs = [bytes([a, b]) for a in range(0x21, 0x7F) for b in range(0x21, 0x7F) if (a, b) != (0x7E, 0x7D)]
else:
    taken = {0x0A, 0x0D, 0x1A, 0x00}
    pairs = [bytes([lead, trail]) for lead in range(0x80, 0x100) for trail in range(0x100) if trail not in taken]
lines = run(b"".join(line(anchor + p) for p in pairs)).split(b"\r\n")
if len(lines) != len(pairs) + 1 or lines[-1] != b"":
    sys.exit("one output line for each pair was expected")
table = bytearray(65536 * 16)
for p, line in zip(pairs, lines):
    if not line.startswith(entry) or len(line) - len(entry) > 15:
        sys.exit("the anchor's entry is not where it should be")
    e = line[len(entry):]
    at = (p[0] << 8 | p[1]) * 16
    table[at:at + len(e)] = e
    table[at + 15] = len(e)
open(out, "wb").write(table)
