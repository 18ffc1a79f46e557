# SPDX-License-Identifier: GPL-3.0-or-later
# The (key, text) entries of another input method's table, in its order,
# read independently of tabimport: the judge the whole-table tests count
# against. kind is "fcitx" (libime_tabledict's dump), "rime" (a
# dict.yaml) or "ibus" (a database).
import sqlite3


def entries(kind, path):
    if kind == "fcitx":
        lines = open(path, encoding="utf-8").read().split("\n")
        for line in lines[lines.index("[Data]") + 1:]:
            if line.strip():
                key, text = line.split(" ", 1)
                yield key, text.strip()
    elif kind == "rime":
        lines = open(path, encoding="utf-8").read().split("\n")
        for line in lines[lines.index("...") + 1:]:
            if line and not line.startswith("#"):
                fields = line.split("\t")
                if len(fields) >= 2:
                    yield fields[1], fields[0]
    else:
        yield from sqlite3.connect(f"file:{path}?immutable=1", uri=True).execute(
            "SELECT tabkeys, phrase FROM phrases ORDER BY id")
