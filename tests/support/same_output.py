#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the programs of two builds on the same inputs and says where their
# standard output, standard error or exit code differ: the whole peer
# tables Debian installs (every -f, -m and -p, and -x), the sample tables
# and dictionaries, and random tables, dictionaries and text made from a
# seed. For a change that must not change what the programs do.
# Usage: same_output.py OLD_BUILD NEW_BUILD [SEED]
import os, random, subprocess, sys, tempfile

old, new = sys.argv[1], sys.argv[2]
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
work = tempfile.mkdtemp()
rng = random.Random(seed)
cases = differ = ok = 0


def run(build, program, args, data, cwd):
    p = subprocess.run([f"{build}/{program}/{program}"] + args, input=data, capture_output=True, cwd=cwd,
                       env={"LC_ALL": "C", "SOURCE_DATE_EPOCH": "0", "PATH": os.environ["PATH"]}, timeout=600)
    return p.returncode, p.stdout, p.stderr


def same(program, args, data=b"", cwd=None):
    global cases, differ
    cases += 1
    global ok
    a = run(old, program, args, data, cwd or work)
    ok += a[0] == 0
    b = run(new, program, args, data, cwd or work)
    if a != b:
        differ += 1
        what = [n for n, x, y in zip(("exit code", "stdout", "stderr"), a, b) if x != y]
        print(f"DIFFER: {program} {' '.join(args)} ({len(data)} bytes in): {', '.join(what)}")
        if a[2] != b[2]:
            print("  old:", a[2][:300], "\n  new:", b[2][:300])
    return a


def put(name, data):
    with open(f"{work}/{name}", "wb") as f:
        f.write(data)
    return f"{work}/{name}"


# Peer tables: libime's binary tables dumped to text, Rime's and ibus-table's as installed.
peers = []
libime, rime, ibus = "/usr/share/libime", "/usr/share/rime-data", "/usr/share/ibus-table/tables"
for t in ("wbx", "cj", "zrm", "erbi", "wbpy"):
    if os.path.exists(f"{libime}/{t}.main.dict"):
        subprocess.run(["libime_tabledict", "-d", f"{libime}/{t}.main.dict", f"{work}/{t}.txt"],
                       capture_output=True)
        if os.path.exists(f"{work}/{t}.txt"):
            peers.append(("fcitx", f"{work}/{t}.txt"))
for t in ("wubi86", "cangjie5", "luna_pinyin"):
    if os.path.exists(f"{rime}/{t}.dict.yaml"):
        peers.append(("rime", f"{rime}/{t}.dict.yaml"))
for t in ("cangjie5", "wubi-jidian86", "cantonese"):
    if os.path.exists(f"{ibus}/{t}.db"):
        peers.append(("ibus", f"{ibus}/{t}.db"))
if not peers:
    print("no peer tables installed: only the samples and random inputs")

dicts = []
for fmt, path in peers:
    for mode in ("-mg", "-mb", "-mk", "-ms", "-mh"):
        code, out, _ = same("tabimport", ["-f", fmt, mode, path])
        if code == 0 and mode in ("-mg", "-mb"):
            tab = put(f"{os.path.basename(path)}{mode}.tab", out)
            args = [a for a in out.split(b"\n", 3)[2].decode("ascii", "replace").split() if a.startswith("-")]
            code, dic, _ = same("tabulon", [a for a in args if a.startswith(("-m", "-k"))], out)
            if code == 0:
                dicts.append(put(f"{os.path.basename(path)}{mode}.dic", dic))
    for rule in ("weight", "first", "last"):
        same("tabimport", ["-f", fmt, "-mg", "-p", rule, path])
    same("tabimport", ["-f", fmt, "-mb", "-x", "^[xz]", path])
    with open(path, "rb") as f:
        head = f.read(1 << 20)
    same("tabimport", ["-f", fmt, "-mg"], head)

# The sample tables and dictionaries.
samples = {"wubi-gb.tab": ["-mg"], "pinyin-gb.tab": ["-mg", "-k6"], "cangjie-big5.tab": ["-mb", "-k5"]}
for name, args in samples.items():
    with open(f"{top}/data/{name}", "rb") as f:
        table = f.read()
    for extra in ([], ["-k8"], ["-w*"], ["-mh"], ["-mk"], ["-ms"]):
        code, dic, _ = same("tabulon", args + extra, table)
        if code == 0:
            dicts.append(put(f"{name}{''.join(extra)}.dic", dic))

# Random tables in the native grammar: keywords, comments, escapes, long
# keys, stray bytes, control bytes and line ends of every kind.
def random_native(n):
    parts = []
    for _ in range(n):
        r = rng.random()
        if r < 0.05:
            parts.append(rng.choice([b"BEGINPREVIEW", b"BEGINDICTIONARY", b"#c", b"*c", b"\x01\x02#x"]))
        else:
            key = bytes(rng.choice(b"abcxyz?\\0123#*\x7f") for _ in range(rng.choice([0, 1, 3, 5, 9, 300])))
            chars = bytes(rng.randrange(0x80, 0x100) if rng.random() < 0.8 else rng.randrange(0, 0x80)
                          for _ in range(rng.randrange(0, 12)))
            parts.append(key + rng.choice([b" ", b"\t", b"  "]) + chars)
        parts.append(rng.choice([b"\n", b"\r\n", b"\n", b"\x1a" if rng.random() < 0.02 else b"\n"]))
    return b"".join(parts)


for i in range(60):
    table = random_native(rng.randrange(1, 400))
    code, dic, _ = same("tabulon", [rng.choice(["-mg", "-mb", "-mh", "-mk", "-ms"]), f"-k{rng.randrange(4, 9)}"], table)
    if code == 0 and i % 3 == 0:
        dicts.append(put(f"random{i}.dic", dic))

# Random peer tables: lines of each format with faults mixed in.
hanzi = "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长"
def random_text():
    return "".join(rng.choice(hanzi) for _ in range(rng.choice([1, 1, 1, 2, 4])))


def random_peer(fmt, n):
    lines = []
    if fmt == "fcitx":
        lines += ["KeyCode=abcdefghijklmnopqrstuvwxyz", "Length=4", "[Rule]", "e2=p11+p12+p21+p22", "[Data]"]
    elif fmt == "ibus":
        lines += ["BEGIN_DEFINITION", "NAME = t", "SINGLE_WILDCARD_CHAR = " + rng.choice(["?", "*", "zz"]),
                  "END_DEFINITION", "BEGIN_TABLE"]
    elif fmt == "rime":
        lines += ["---", "name: t", "columns:", "  - " + rng.choice(["text", "code"]), "  - code", "  - weight",
                  "encoder:", "  exclude_patterns:", "    - '^z'", "    - '(['", "..."]
    else:
        lines += ["# Key width 4, wildkey symbol '*' (0x2A).", "BEGINPREVIEW"]
    for i in range(n):
        key = "".join(rng.choice("abcxyz?\\") for _ in range(rng.choice([0, 1, 3, 9])))
        text = random_text()
        r = rng.random()
        if r < 0.05:
            text = text.encode()[:-1].decode("latin-1")
        if fmt == "fcitx":
            line = f"{key} {text}"
        elif fmt == "ibus":
            line = f"{key}\t{text}\t{rng.choice(['1', '20', 'x', '3.5'])}"
        elif fmt == "rime":
            line = f"{text}\t{key}\t{rng.choice(['1', '10%', '', 'x'])}"
        else:
            line = (f"{key} {text} {random_text()}" if i % 50 else "BEGINDICTIONARY")
        if r > 0.97:
            line = rng.choice(["", "#", "...", "END_TABLE", "BEGIN_TABLE", "[Data]", "x", "\t", "a\0b"])
        lines.append(line)
    return "\n".join(lines).encode("utf-8", "replace")


for i in range(60):
    fmt = rng.choice(["fcitx", "ibus", "rime", "utf8"])
    data = random_peer(fmt, rng.randrange(0, 300))
    if rng.random() < 0.2:  # bytes that are no UTF-8
        data = bytes(b if rng.random() > 0.01 else rng.randrange(0x80, 0x100) for b in data)
    same("tabimport", ["-f", fmt, rng.choice(["-mg", "-mb", "-mk"])] + (["-x", "a$"] if i % 4 == 0 else []), data)

# Random dictionaries: a header that reads, then bytes.
for i in range(40):
    base = rng.choice([1, 2, 3, 4])
    width = rng.choice([0, 3, 4, 5, 8, 9])
    body = bytes(rng.choice(b"abcxyz?\0\0\0\x80\\ #") for _ in range(rng.randrange(0, 60000)))
    plen = rng.randrange(0, 200)
    dicts.append(put(f"rand{i}.dic", bytes([base, width, rng.choice([0, 63, 42, 200]), 0, plen % 256, 0]) +
                     bytes(10) + body))

for d in dicts:
    for args in ([], ["-f", "utf8"], ["-f", "fcitx"], ["-f", "ibus"], ["-f", "rime"], ["-f", "rime-schema"],
                 ["-h"], ["-f", "ibus", "-n", "x"]):
        same("untabulon", args + [os.path.basename(d)], cwd=work)

# Text through lexitor and phrasor, UTF-8 and GB, with the sample Wubi
# dictionary in the folder they run in.
os.replace(f"{work}/wubi-gb.tab.dic", f"{work}/wubi.dic")
text = "".join(random_text() + rng.choice([" ", "\n", "，", "a", "𠀀"]) for _ in range(20000)).encode()
gb = text.decode().encode("gb2312", "ignore")
for data in (text, gb):
    for args in (["-ig", "-oq", "-u"], ["-ig", "-ob", "-u"], ["-ig", "-oq"], ["-ib", "-og", "-u"]):
        same("lexitor", args, data)
    for args in (["-c"], ["-c", "-u"], ["-n", "-u"]):
        same("phrasor", args, data, cwd=work)

print(f"{cases} cases ({ok} ending well), {len(dicts)} dictionaries, {differ} differ")
sys.exit(1 if differ else 0)
