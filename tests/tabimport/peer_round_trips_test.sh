#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole Debian tables from each input method into the others with
# tabimport -t, judged by the peers' own compilers: libime_tabledict
# compiles the fcitx5 table and its dump holds every distinct pair of code
# and text of the source; ibus-table-createdb builds a database whose
# phrases table holds them; rime_deployer collects as many entries. Then
# back: the table written, read in its format and written in the source's,
# holds the source's pairs again. Prints the rows kept and dropped for each
# pair of source and target. A peer or table not installed is skipped, and
# said so with its Debian package.
# Usage: peer_round_trips_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
command -v python3 > /dev/null || { echo "python3 not installed: skipped"; exit 77; }
. "$(dirname "$0")/../support/peer_packages.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources=()
if command -v libime_tabledict > /dev/null; then
  for t in wbx erbi zrm qxm wbpy cj; do
    f=/usr/share/libime/$t.main.dict
    if [ -f "$f" ]; then
      libime_tabledict -d "$f" "$work/$t.txt" && sources+=("fcitx:$work/$t.txt")
    else
      echo "$f not installed (Debian package $(package_of "$f")): skipped"
    fi
  done
fi
for t in wubi86 cangjie5 luna_pinyin stroke; do
  f=/usr/share/rime-data/$t.dict.yaml
  if [ -f "$f" ]; then sources+=("rime:$f"); else echo "$f not installed (Debian package $(package_of "$f")): skipped"; fi
done
for t in wubi-jidian86 wubi-haifeng86 cangjie5 cantonese; do
  f=/usr/share/ibus-table/tables/$t.db
  if [ -f "$f" ]; then sources+=("ibus:$f"); else echo "$f not installed (Debian package $(package_of "$f")): skipped"; fi
done
# A legacy user's tables: the sample Wubi dictionary's characters and the
# phrase list phrasor writes for a text, merged into one table.
src=$(cd "$(dirname "$0")/../.." && pwd)
"$build/untabulon/untabulon" -f utf8 "$build/dictionaries/wubi.dic" > "$work/chars.tab"
HZINPUTDIR=$build/dictionaries "$build/phrasor/phrasor" -c < "$src/data/tang-gb.txt" > "$work/tang.tit" 2> /dev/null
sources+=("merged:$work/chars.tab:$work/tang.tit")
[ ${#sources[@]} -gt 1 ] || { echo "no peer table installed: skipped"; exit 77; }
WORK=$work TABIMPORT=$build/tabimport/tabimport python3 - "${sources[@]}" << 'PY'
import os, re, shutil, sqlite3, subprocess, sys

work, tabimport = os.environ["WORK"], os.environ["TABIMPORT"]
status = 0
judged = 0
rules_judged = 0


def fail(message):
    global status
    print("FAIL: " + message)
    status = 1


def text_pairs(fmt, path):
    """The distinct pairs of code and text of a text table of the format."""
    pairs = set()
    with open(path, encoding="utf-8", errors="replace", newline="\n") as f:
        lines = f.read().split("\n")
    if fmt == "fcitx":
        data = False
        for line in lines:
            if not data:
                data = line.strip() == "[Data]"
                continue
            # Blanks are spaces and tabs: an ideographic space is a text.
            parts = re.split(r"[ \t]+", line.strip(" \t"), maxsplit=1)
            if len(parts) == 2:
                pairs.add((parts[0], parts[1]))
    elif fmt == "ibus":
        data = False
        for line in lines:
            if line.strip() == "BEGIN_TABLE":
                data = True
            elif line.strip() == "END_TABLE":
                data = False
            elif data and "\t" in line and not line.startswith("#"):
                fields = line.split("\t")
                pairs.add((fields[0], fields[1]))
    else:
        columns, begun, data, listing = ["text", "code", "weight"], False, False, False
        for line in lines:
            if not data:
                if line == "---":
                    begun = True
                elif begun and (line == "..." or line.startswith("... ")):
                    data = True
                elif line.startswith("columns:"):
                    rest = line[8:].strip()
                    if rest.startswith("["):
                        columns = [c.strip() for c in rest.strip("[]").split(",")]
                    else:
                        columns, listing = [], True
                elif listing and line.strip().startswith("- "):
                    columns.append(line.strip()[2:].strip())
                elif listing:
                    listing = False
                continue
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            t, c = columns.index("text"), columns.index("code")
            if len(fields) > max(t, c) and fields[t] and fields[c]:
                pairs.add((fields[c], fields[t]))
    return pairs


def weights_of(fmt, path):
    """The whole-number weights of a Rime table or an ibus-table database,
    by pair of code and text (a percentage is no such weight)."""
    weights = {}
    if fmt == "ibus":
        db = sqlite3.connect(f"file:{path}?mode=ro&immutable=1", uri=True)
        for k, p, f in db.execute("SELECT tabkeys, phrase, freq FROM phrases"):
            if k and p and isinstance(f, int):
                weights[(k, p)] = max(weights.get((k, p), f), f)
        db.close()
        return weights
    columns, data = ["text", "code", "weight"], False
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    listing = False
    for line in lines:
        if not data:
            if line == "..." or line.startswith("... "):
                data = True
            elif line.startswith("columns:"):
                rest = line[8:].strip()
                columns, listing = ([c.strip() for c in rest.strip("[]").split(",")], False) if rest else ([], True)
            elif listing and line.strip().startswith("- "):
                columns.append(line.strip()[2:].strip())
            elif listing:
                listing = False
            continue
        if "weight" not in columns or not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        t, c, w = columns.index("text"), columns.index("code"), columns.index("weight")
        if len(fields) > max(t, c, w) and fields[w].isdigit():
            key = (fields[c], fields[t])
            weights[key] = max(weights.get(key, int(fields[w])), int(fields[w]))
    return weights


def db_pairs(path):
    db = sqlite3.connect(f"file:{path}?mode=ro&immutable=1", uri=True)
    pairs = {(k, p) for k, p in db.execute("SELECT tabkeys, phrase FROM phrases") if k and p}
    db.close()
    return pairs


def run(args, out):
    with open(out, "wb") as f:
        return subprocess.run(args, stdout=f, stderr=subprocess.PIPE).returncode


def rule_of(fmt, path):
    """The phrase rule of a table as tabimport -t writes it in the format's
    grammar: fcitx5's [Rule] lines, ibus-table's RULES, Rime's encoder rules."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    if fmt == "fcitx":
        at = lines.index("[Rule]") + 1 if "[Rule]" in lines else len(lines)
        return lines[at:lines.index("[Data]")] if "[Data]" in lines else []
    if fmt == "ibus":
        return [l for l in lines if l.startswith("RULES = ")]
    at = lines.index("  rules:") + 1 if "  rules:" in lines else len(lines)
    rule = []
    while at < len(lines) and lines[at].startswith("    "):
        rule.append(lines[at])
        at += 1
    return rule


def rule_back(fmt, compiled, target, want):
    """The rule of what the peer compiled, read back into the source's
    format, against the source's own (a rule the target cannot say is not
    judged: tabimport warned of it)."""
    global rules_judged
    rules_judged += 1
    back = compiled + ".rule"
    if run([tabimport, "-t", fmt, "-f", target, compiled], back) != 0:
        return f"{compiled} could not be read back"
    got = rule_of(fmt, back)
    return "" if got == want else f"the rule read back is {got}, not {want}"


print(f"{'source':<22} {'target':<6} {'rows':>8} {'kept':>8} {'dropped':>8}")
def utf8_table_pairs(path):
    """A Glyphora table in UTF-8: a key, then its characters; preview records
    are keys of characters too."""
    pairs = set()
    with open(path, encoding="utf-8", newline="\n") as f:
        data = False
        for line in f.read().replace("\r", "").split("\n"):
            if line in ("BEGINPREVIEW", "BEGINDICTIONARY"):
                data = True
            elif data and line and not line.startswith("#"):
                key, *chars = line.split(" ")
                pairs |= {(key, c) for c in "".join(chars)}
    return pairs


def phrase_pairs(path):
    """phrasor's list in GB 2312: a code, a tab, a phrase."""
    with open(path, "rb") as f:
        lines = f.read().replace(b"\r", b"").split(b"\n")
    return {tuple(l.decode("gb2312").split("\t", 1)) for l in lines if l and not l.startswith(b"#")}


for source in sys.argv[1:]:
    fmt, path = source.split(":", 1)
    name = os.path.basename(path).split(".")[0]
    inputs = ["-f", fmt, path]
    if fmt == "merged":
        chars, phrases = path.split(":")
        want, name, inputs = utf8_table_pairs(chars) | phrase_pairs(phrases), "wubi+tang", ["-f", "utf8", chars,
                                                                                          "-f", "phrases", phrases]
    else:
        want = db_pairs(path) if fmt == "ibus" else text_pairs(fmt, path)
    for target in ("fcitx", "ibus", "rime"):
        tag = f"{name} ({fmt}) -> {target}"
        # fcitx5's lines part code and text at a blank: a code with one
        # (luna_pinyin's "ni hao") it cannot hold, and tabimport drops it.
        want_here = {p for p in want if target != "fcitx" or not re.search(r"[ \t]", p[0])}
        out = f"{work}/{name}-{fmt}-{target}"
        written = out + ".txt"
        said = subprocess.run([tabimport, "-t", target] + inputs, capture_output=True)
        with open(written, "wb") as f:
            f.write(said.stdout)
        if said.returncode != 0:
            fail(f"{tag}: tabimport -t failed")
            continue
        # The source's rule, in its own grammar; judged where the target
        # holds all of it.
        rule = []
        if fmt != "merged" and run([tabimport, "-t", fmt, "-f", fmt, path], out + ".own") == 0:
            rule = rule_of(fmt, out + ".own")
        whole_rule = b"phrase rule" not in said.stderr
        got = text_pairs(target, written)
        print(f"{name + ' (' + fmt + ')':<22} {target:<6} {len(want):>8} {len(got & want):>8} {len(want - got):>8}")
        if got != want_here:
            fail(f"{tag}: {len(want_here - got)} pairs of the source not written, {len(got - want_here)} written "
                 "that it has not")
        judged += 1
        # The peer's compiler.
        if target == "fcitx" and shutil.which("libime_tabledict"):
            if subprocess.run(["libime_tabledict", written, out + ".dict"], capture_output=True).returncode != 0:
                fail(f"{tag}: libime_tabledict refused it")
            else:
                subprocess.run(["libime_tabledict", "-d", out + ".dict", out + ".dump"], capture_output=True)
                if text_pairs("fcitx", out + ".dump") != want_here:
                    fail(f"{tag}: libime_tabledict's dump differs from the source")
                if rule and whole_rule and (why := rule_back(fmt, out + ".dump", "fcitx", rule)):
                    fail(f"{tag}: {why}")
        if target == "ibus" and shutil.which("ibus-table-createdb"):
            subprocess.run(["ibus-table-createdb", "-s", written, "-n", out + ".db"], capture_output=True)
            if not os.path.exists(out + ".db") or db_pairs(out + ".db") != want_here:
                fail(f"{tag}: ibus-table-createdb's database differs from the source")
            elif rule and whole_rule and (why := rule_back(fmt, out + ".db", "ibus", rule)):
                fail(f"{tag}: {why}")
            # Where both hold weights, they agree.
            elif fmt in ("rime", "ibus"):
                source_weights, compiled = weights_of(fmt, path), weights_of("ibus", out + ".db")
                differ = [p for p, w in source_weights.items() if compiled.get(p) != w]
                if differ:
                    fail(f"{tag}: {len(differ)} weights differ from the source's, as {differ[0]}")
        if target == "rime" and fmt in ("rime", "ibus"):
            source_weights, written_weights = weights_of(fmt, path), weights_of("rime", written)
            differ = [p for p, w in source_weights.items() if written_weights.get(p) != w]
            if differ:
                fail(f"{tag}: {len(differ)} weights differ from the source's, as {differ[0]}")
        if target == "rime" and shutil.which("rime_deployer"):
            rime = out + "-rime"
            os.makedirs(rime)
            schema = "t_" + name.replace("-", "_")
            with open(written, encoding="utf-8") as f, open(f"{rime}/{schema}.dict.yaml", "w", encoding="utf-8") as g:
                for line in f:
                    g.write(f"name: {schema}\n" if line.startswith("name: ") else line)
            with open(f"{rime}/{schema}.schema.yaml", "w") as g:
                g.write(f"schema:\n  schema_id: {schema}\nengine:\n  translators: [table_translator]\n"
                        f"translator:\n  dictionary: {schema}\n")
            with open(f"{rime}/default.yaml", "w") as g:
                g.write(f"schema_list:\n  - schema: {schema}\n")
            # Rime's preset vocabulary, for a table that asks for it.
            if os.path.exists("/usr/share/rime-data/essay.txt"):
                shutil.copy("/usr/share/rime-data/essay.txt", rime)
            log = subprocess.run(["rime_deployer", "--build", rime, rime, f"{rime}/build"],
                                 capture_output=True, text=True, errors="replace").stderr
            collected = [l for l in log.splitlines() if "Pass 1: total" in l]
            count = int(collected[0].split("total ")[1].split()[0]) if collected else -1
            if count != len(want_here):
                fail(f"{tag}: rime_deployer collected {count} entries, not {len(want_here)}")
            if rule and whole_rule and (why := rule_back(fmt, written, "rime", rule)):
                fail(f"{tag}: {why}")
        # Back into the source's format (a database as an ibus-table source).
        if fmt == "merged":
            continue
        back = out + ".back"
        if run([tabimport, "-t", fmt, "-f", target, written], back) != 0 or text_pairs(fmt, back) != want_here:
            fail(f"{tag}: back in {fmt}, the pairs differ from the source's")
print(f"{judged} pairs of source and target judged, the rule read back from the peer's table in {rules_judged}")
sys.exit(status)
PY
