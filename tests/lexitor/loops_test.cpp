// SPDX-License-Identifier: GPL-3.0-or-later
// The fast conversion loops held to the plain loop, byte for byte: random
// GB, HZ, Big5 and QuWei text and random key streams, through every output
// side and every order of repeated options that the command line takes.
// Output, messages and exit code of the two must be the same.
#include <gtest/gtest.h>

#include <random>

#include "common/char_sets.h"
#include "tests/lexitor/lexitor_test_support.h"
#include "tests/support/utf8_text.h"

namespace {

using glyphora::CharIndex;

RunResult run_loops(glyphora::lexitor::Loops loops, const std::vector<std::string>& args, const std::string& input,
                    const Env& env) {
    const auto program = [loops](const std::vector<std::string>& a, const char* const* envp, int in, int out, int err) {
        return glyphora::lexitor::run_lexitor_with(loops, a, envp, in, out, err);
    };
    return run_in_process(program, args, input, env);
}

// A random key of at most width bytes from a few letters; keys of every
// length from 0, so that entries differ in length.
std::string random_key(std::mt19937& rng, std::size_t width, bool newlines) {
    std::string key;
    const std::size_t len = rng() % (width + 1);
    for (std::size_t i = 0; i < len; ++i) key += newlines && rng() % 7 == 0 ? '\n' : "abcde"[rng() % 5];
    return key;
}

// The dictionaries the loops are run with, written to a directory that
// HZINPUTDIR names. Each is built byte by byte.
struct Dictionaries {
    std::string dir;
    std::vector<std::string> gb;    // GB dictionaries
    std::vector<std::string> big5;  // Big5 dictionaries
    std::vector<std::string> wide;  // GBK and Big5-HKSCS dictionaries
};

std::string write_dictionary(const std::string& dir, const std::string& name, const DictionaryBytes& d) {
    write_file(dir + "/" + name, d.stored());
    return name;
}

// base 1 or 2; width; keys: "random" (some characters keyless), "full N"
// (every character a key of N letters), "none", "newlines" (keys holding a
// 0x0A).
DictionaryBytes make_dictionary(std::mt19937& rng, int base, int width, const std::string& keys) {
    const glyphora::CharSet& set =
        glyphora::char_set(*glyphora::char_set_of_base(static_cast<std::uint8_t>(base), glyphora::Big5Layout::eten));
    const int slots = set.slot_count;
    DictionaryBytes d(base, width, '?', slots);
    for (int i = 0; i < slots; ++i) {
        if (keys == "none") break;
        if (keys.rfind("full", 0) == 0) {
            const std::size_t n = std::stoul(keys.substr(5));
            std::string key;
            for (std::size_t k = 0; k < n; ++k) key += "abcde"[rng() % 5];
            d.slot(i, key);
        } else if (rng() % 3 != 0) {
            d.slot(i, random_key(rng, static_cast<std::size_t>(width), keys == "newlines"));
        }
    }
    // Preview records: a key and a code, some of them no character.
    std::string records;
    for (int r = 0, n = static_cast<int>(rng() % 300); r < n; ++r) {
        std::string field = random_key(rng, static_cast<std::size_t>(width), false);
        field.resize(static_cast<std::size_t>(width), '\0');
        const auto pair = glyphora::bytes_of(set, static_cast<CharIndex>(rng() % static_cast<unsigned>(slots)));
        records += field + char(pair.lead) + (rng() % 9 == 0 ? ' ' : char(pair.trail));
    }
    return d.preview(records);
}

// Random text for an input mode: mostly what the mode reads, with symbols,
// bytes of the other sets, control bytes and line ends between; now and
// then a line far longer than a read block, so that tokens are cut by the
// ends of pieces.
std::string random_text(std::mt19937& rng, const std::string& kind, std::size_t size) {
    std::string s;
    const auto byte = [&](int lo, int hi) { return static_cast<char>(lo + static_cast<int>(rng() % (hi - lo + 1))); };
    const bool long_line = rng() % 6 == 0;
    while (s.size() < size) {
        const unsigned pick = rng() % 100;
        if (pick < 4 && !long_line) {
            s += '\n';
        } else if (pick < 8) {
            s += " \t\r\x1B\x05~"[rng() % 6];
        } else if (pick < 12) {
            s += byte(0x80, 0xFF);  // a lone high byte
        } else if (kind == "gb") {
            s += pick < 20 ? byte(0x21, 0x7E) : byte(0xA1, 0xF7);
            s += byte(0xA1, 0xFE);
        } else if (kind == "hz") {
            if (pick < 20) {
                s += rng() % 2 ? "~{" : "~}";
            } else {
                s += byte(0x21, 0x7E);
                s += byte(0x21, 0x7E);
            }
        } else if (kind == "gbk" || kind == "hkscs") {
            // Leads and trails across the code space and just past its
            // ends (0x7F, 0xFF, the leads below it).
            s += byte(kind == "gbk" ? 0x80 : 0x85, 0xFF);
            s += pick < 30 ? byte(0x3F, 0x80) : byte(0x9F, 0xFF);
        } else if (kind == "big5") {
            s += byte(0xA1, 0xFE);
            s += pick < 30 ? byte(0x40, 0x7E) : byte(0xA1, 0xFE);
        } else if (kind == "quwei") {
            for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i) s += byte('0', '9');
            s += ' ';
        } else {
            // Keys: letters, the wildkey symbol, escapes (ESC, Ctrl-E and a
            // 0x0A among them), white space and characters between keys.
            if (pick < 16) {
                const char* escapes[] = {"\\033", "\\005", "\\012", "\\\\", "\\?"};
                s += escapes[rng() % 5];
            } else if (pick < 26) {
                s += ' ';
            } else if (pick < 30) {
                s += byte(0xB0, 0xF7);
                s += byte(0xA1, 0xFE);
            } else {
                s += "abcde??"[rng() % (pick < 40 ? 7 : 5)];
            }
        }
    }
    return s;
}

class Loops : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::mt19937 rng(20261224);
        d = new Dictionaries;
        d->dir = temp_dir();
        struct Shape {
            int base;
            int width;
            const char* keys;
        };
        const Shape shapes[] = {
            {1, 4, "random"}, {1, 9, "random"}, {1, 5, "newlines"}, {1, 3, "full 3"},
            {1, 6, "full 6"}, {1, 1, "none"},   {1, 8, "full 8"},   {2, 4, "random"},
            {2, 3, "full 3"}, {2, 6, "full 6"}, {2, 9, "random"},   {2, 5, "newlines"},
            {3, 4, "random"}, {3, 3, "full 3"}, {4, 4, "random"},   {4, 6, "full 6"},
        };
        int n = 0;
        for (const Shape& s : shapes) {
            const std::string name = "d" + std::to_string(n++) + ".dic";
            write_dictionary(d->dir, name, make_dictionary(rng, s.base, s.width, s.keys));
            (s.base == 1 ? d->gb : s.base == 2 ? d->big5 : d->wide).push_back(name);
        }
    }
    static Dictionaries* d;

    // Runs the case with both loops and compares them; true when the run
    // ended well with output, so that callers can tell the cases are real.
    static bool same(const std::vector<std::string>& args, const std::string& input) {
        const Env env = {"HZINPUTDIR=" + d->dir};
        const RunResult fast = run_loops(glyphora::lexitor::Loops::fast, args, input, env);
        const RunResult plain = run_loops(glyphora::lexitor::Loops::plain, args, input, env);
        std::string what;
        for (const std::string& a : args) what += a + " ";
        EXPECT_EQ(fast.code, plain.code) << what;
        EXPECT_EQ(fast.err, plain.err) << what;
        EXPECT_TRUE(fast.out == plain.out)
            << what << ": " << fast.out.size() << " bytes against " << plain.out.size() << ", first difference at "
            << std::mismatch(
                   fast.out.begin(),
                   fast.out.begin() + static_cast<std::ptrdiff_t>(std::min(fast.out.size(), plain.out.size())),
                   plain.out.begin())
                       .second -
                   plain.out.begin();
        return fast.code == 0 && !fast.out.empty();
    }
};
Dictionaries* Loops::d = nullptr;

// Every side the text loops reach, in each set and order, with entries of
// one length and of many, of both strides, clean lines and lines whose keys
// hold a 0x0A.
TEST_F(Loops, TextInputEveryOutputSide) {
    std::mt19937 rng(1);
    int real = 0;
    for (const std::string& dict : d->gb) {
        for (const bool hz : {false, true}) {
            std::vector<std::string> h;
            if (hz) h.push_back("-h");
            for (const auto& [in, kind] : {std::pair{"-ig", hz ? "hz" : "gb"}, std::pair{"-iq", "quwei"}}) {
                std::vector<std::string> outs = {"-o" + dict};
                if (std::string(in) == "-ig") outs.push_back("-oq");
                if (std::string(in) == "-iq") outs.push_back("-og");
                for (const std::string& out : outs) {
                    std::vector<std::string> args = {in, out};
                    args.insert(args.end(), h.begin(), h.end());
                    real += same(args, random_text(rng, kind, 20000));
                }
            }
        }
    }
    for (const std::string& dict : d->big5) {
        for (const bool hk : {false, true}) {
            std::vector<std::string> args = {"-ib", "-o" + dict};
            if (hk) args.push_back("-h");
            real += same(args, random_text(rng, "big5", 20000));
        }
    }
    EXPECT_GT(real, 40);
}

// Text long enough that the text loop takes its entries from the table of
// every pair part way through: codes and HZ, entries of both strides, of
// one length and of many, in each base.
TEST_F(Loops, TextPastThePairTable) {
    std::mt19937 rng(7);
    const std::size_t size = std::size_t{1} << 21;  // past the table of stride 16
    int real = 0;
    const std::string gb = "-o" + d->gb[rng() % d->gb.size()];
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-ig", "-oq"}, {"-ig", "-ob"}, {"-ig", gb}, {"-ig", "-oq", "-h"}, {"-ig", gb, "-h"}}) {
        real += same(args, random_text(rng, args.size() > 2 ? "hz" : "gb", size));
    }
    for (const std::string& dict : d->gb) real += same({"-ig", "-o" + dict}, random_text(rng, "gb", size / 2));
    real += same({"-ib", "-o" + d->big5[rng() % d->big5.size()]}, random_text(rng, "big5", size));
    // The wide sets: GBK (the first two) and Big5-HKSCS, entries of 8 bytes
    // (keys of 4 and 3) and of 16.
    for (std::size_t i = 0; i < d->wide.size(); ++i) {
        const bool gbk = i < 2;
        real += same({gbk ? "-ik" : "-is", "-o" + d->wide[i]}, random_text(rng, gbk ? "gbk" : "hkscs", size / 2));
    }
    EXPECT_GT(real, 12);
}

// Keys through every output side, and through the wildkey loop.
TEST_F(Loops, KeyInputEveryOutputSide) {
    std::mt19937 rng(2);
    int real = 0;
    for (const auto* dicts : {&d->gb, &d->big5}) {
        const bool gb = dicts == &d->gb;
        for (const std::string& in : *dicts) {
            std::vector<std::string> outs = {"-ow", "-o" + (*dicts)[rng() % dicts->size()]};
            if (gb) {
                outs.push_back("-og");
                outs.push_back("-oq");
            } else {
                outs.push_back("-ob");
            }
            for (const std::string& out : outs) {
                for (const bool h : {false, true}) {
                    std::vector<std::string> args = {"-i" + in, out};
                    if (h) args.push_back("-h");
                    // Long enough, without -h, that the loop builds its
                    // prefix tables part way through the keys.
                    real += same(args, random_text(rng, "keys", h ? 6000 : 40000));
                }
            }
        }
    }
    EXPECT_GT(real, 60);
}

// Repeated -i and -o in any order, and -h anywhere: a dictionary named on a
// side stays loaded when a later letter sets that side's mode, so text may
// be read in a set other than the dictionary's, and the line may be of
// another set than the text.
TEST_F(Loops, RepeatedOptionsInAnyOrder) {
    std::mt19937 rng(3);
    const std::vector<std::string> letters_in = {"-ig", "-ib", "-iq"};
    const std::vector<std::string> letters_out = {"-og", "-ob", "-oq", "-ow"};
    std::vector<std::string> dicts = d->gb;
    dicts.insert(dicts.end(), d->big5.begin(), d->big5.end());
    int real = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> args;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) {
            args.push_back(rng() % 2 ? letters_in[rng() % 3] : "-i" + dicts[rng() % dicts.size()]);
        }
        for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) {
            args.push_back(rng() % 2 ? letters_out[rng() % 4] : "-o" + dicts[rng() % dicts.size()]);
        }
        if (rng() % 2) args.push_back(rng() % 2 ? "-h" : "-hz");
        std::shuffle(args.begin(), args.end(), rng);
        const char* kinds[] = {"gb", "hz", "big5", "quwei", "keys"};
        real += same(args, random_text(rng, kinds[rng() % 5], 3000));
    }
    EXPECT_GT(real, 60);
}

// GBK and Big5-HKSCS: text, keys and UTF-8 text through every output side.
TEST_F(Loops, WideSetsEveryOutputSide) {
    std::mt19937 rng(6);
    int real = 0;
    for (const std::string& dict : d->wide) {
        const bool gbk = dict == d->wide[0] || dict == d->wide[1];
        const std::string letter = gbk ? "k" : "s";
        const glyphora::CharSet& set = gbk ? glyphora::gbk_set : glyphora::big5_hkscs_set;
        const std::vector<std::vector<std::string>> runs = {{"-i" + letter, "-o" + dict},
                                                            {"-i" + dict, "-o" + letter},
                                                            {"-i" + dict, "-ow"},
                                                            {"-i" + dict, "-o" + dict}};
        for (const std::vector<std::string>& args : runs) {
            const bool keys = args[0].size() > 3;
            real += same(args, keys ? random_text(rng, "keys", 6000) : random_text(rng, gbk ? "gbk" : "hkscs", 20000));
            std::vector<std::string> with_u = args;
            with_u.push_back("-u");
            if (rng() % 2) with_u.push_back("-h");  // no HZ and no order for these sets: -h changes nothing
            real += same(with_u, keys ? random_text(rng, "keys", 3000) : random_utf8_text(rng, set, 20000, true).text);
        }
    }
    EXPECT_GT(real, 24);
}

// UTF-8 text (-u) through every output side: characters of the set,
// symbols, characters outside it and bytes that are no UTF-8, cut by the
// ends of pieces; and keys with UTF-8 text between them.
TEST_F(Loops, Utf8TextEveryOutputSide) {
    std::mt19937 rng(5);
    int real = 0;
    for (const auto* dicts : {&d->gb, &d->big5}) {
        const bool gb = dicts == &d->gb;
        const glyphora::CharSet& set = gb ? glyphora::gb2312_set : glyphora::big5_eten_set;
        for (const std::string& dict : *dicts) {
            std::vector<std::vector<std::string>> runs = {
                {gb ? "-ig" : "-ib", "-o" + dict}, {"-i" + dict, gb ? "-og" : "-ob"}, {"-i" + dict, "-ow"}};
            if (gb) runs.push_back({"-ig", "-oq"});
            for (std::vector<std::string> args : runs) {
                args.push_back("-u");
                if (!gb && rng() % 2) args.push_back("-h");
                const bool keys = args[0].size() > 3;
                const std::string input =
                    keys ? random_text(rng, "keys", 6000) + random_utf8_text(rng, set, 300, true).text
                         : random_utf8_text(rng, set, 20000, true).text;
                real += same(args, input);
            }
        }
    }
    // Repeated options with -u: the text is read in its mode's set.
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> args = {rng() % 2 ? "-ig" : "-ib", "-i" + d->gb[rng() % d->gb.size()],
                                         rng() % 2 ? "-ib" : "-ig", "-o" + d->gb[rng() % d->gb.size()], "-u"};
        std::shuffle(args.begin(), args.end(), rng);
        real += same(
            args, random_utf8_text(rng, rng() % 2 ? glyphora::gb2312_set : glyphora::big5_eten_set, 3000, true).text);
    }
    EXPECT_GT(real, 60);
}

// The cases of a fault: with a GB dictionary and then -ib on the input side,
// Big5 text is read in the Big5 set and what it names passes the GB range
// test; the fast loop read its entries with the Big5 index.
TEST_F(Loops, BigFiveTextWithAGbDictionary) {
    const std::string g = d->gb[0];
    const std::string code = "\xEF\xD9";  // HK and ETen level 2: no GB index
    const Env env = {"HZINPUTDIR=" + d->dir};
    for (const auto& out : {std::string("-og"), std::string("-oq"), "-o" + g}) {
        for (const bool hk : {false, true}) {
            std::vector<std::string> args = {"-i" + g, out, "-ib"};
            if (hk) args.push_back("-h");
            const RunResult r = lexitor(args, code, env);
            expect_result(r, "", "", 0, out);
            EXPECT_TRUE(same(args, "\xA4\x40\xA4\x41\n")) << out;
        }
    }
    // Big5 0xA440 is index 0, which the GB set writes as its first character.
    EXPECT_EQ(lexitor({"-i" + g, "-ib", "-og"}, "\xA4\x40\n", env).out, gb(0) + " \r\n");
}

}  // namespace

namespace {

// Keys longer than the reader holds (decoded as they come by the fast
// loops, held whole by the plain one): of wildkey symbols, which match,
// of letters, with escapes, a preview marker, an escape of value 0 that
// ends them early, a bad escape far into them.
TEST_F(Loops, KeysTooLongToHold) {
    std::mt19937 rng(4);
    const std::vector<std::string> atoms = {"?", "?", "?", "a", "\\077", "\\?", "\\\\"};
    int real = 0;
    for (int round = 0; round < 60; ++round) {
        std::string input;
        for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) {
            std::string key = round % 5 == 0 ? "\\033" : "";
            const std::size_t length = (round % 2 ? 70000 : 4000) + rng() % 70000;
            const bool letters = rng() % 4 == 0;
            while (key.size() < length) key += letters ? atoms[rng() % atoms.size()] : atoms[rng() % 3];
            if (round % 7 == 3) key.insert(rng() % 200, "\\000");
            if (round % 11 == 5) key += "\\9";
            input += (rng() % 2 ? "ab " : "") + key + (rng() % 2 ? " a\n" : "\n");
        }
        const std::string dict = d->gb[rng() % 2];
        real += same({"-i" + dict, "-ow"}, input);
        real += same({"-i" + dict, rng() % 2 ? "-og" : "-o" + dict}, input);
    }
    EXPECT_GT(real, 40);
}

}  // namespace
