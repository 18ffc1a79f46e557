// SPDX-License-Identifier: GPL-3.0-or-later
// Key lookups, wildcard and preview scans against dictionaries compiled in
// the test.
#include <gtest/gtest.h>

#include "tests/lexitor/lexitor_test_support.h"

namespace {

class DictionaryModes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new std::string(temp_dir());
        const std::string table =
            "BEGINPREVIEW\n"
            "a " +
            gb(100) +
            "\n"
            "ab " +
            gb(101) +
            "\n"
            "BEGINDICTIONARY\n"
            "zh " +
            gb(0) +
            "\n"
            "zhi " +
            gb(1) +
            "\n"
            "zhong " +
            gb(2) +
            "\n"
            "z " +
            gb(3) +
            "\n"
            "ab " +
            gb(5) + gb(4) +
            "\n"
            "aaa " +
            gb(100) +
            "\n"
            "abc " +
            gb(101) + "\n";
        *gbdict() = compile_dict(*dir, "t.dic", {"-mg"}, table);
        *nowild() = compile_dict(*dir, "nowild.dic", {"-mg", "-w"}, table);
    }
    static std::string* dir;
    static std::string* gbdict() {
        static std::string s;
        return &s;
    }
    static std::string* nowild() {
        static std::string s;
        return &s;
    }
};
std::string* DictionaryModes::dir = nullptr;

struct ModeCase {
    const char* name;
    std::string input;
    std::string output;
};

TEST_F(DictionaryModes, KeyLookup) {
    const ModeCase cases[] = {
        {"prefix run in key order", "zh\n", "zh" + gb(0) + " " + gb(1) + " " + gb(2) + " \r\n"},
        {"a shorter key sorts first", "z\n", "z" + gb(3) + " " + gb(0) + " " + gb(1) + " " + gb(2) + " \r\n"},
        {"a key cut to the width", "zhon\n", "zhon" + gb(2) + " \r\n"},
        {"a token longer than every key finds nothing", "zhong\n", ""},
        {"equal keys in code order", "ab\n", "ab" + gb(4) + " " + gb(5) + " " + gb(101) + " \r\n"},
        {"no key begins with it", "q\n", ""},
        {"two keys, one output line", "zhi aaa\n", "zhi" + gb(1) + " aaa" + gb(100) + " \r\n"},
        {"the last key without a newline", "zhi aaa", "zhi" + gb(1) + " aaa" + gb(100) + " \r\n"},
        {"GB text between keys is passed over", gb(7) + "zhi\t" + gb(8) + "\n", "zhi" + gb(1) + " \r\n"},
        {"an escape in a key", "\\172hi\n", "zhi" + gb(1) + " \r\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = lexitor({"-i" + *gbdict(), "-og"}, c.input);
        EXPECT_EQ(r.out, c.output) << c.name;
        EXPECT_EQ(r.code, 0) << c.name;
    }
}

TEST_F(DictionaryModes, KeysOnBothSides) {
    const RunResult q = lexitor({"-i" + *gbdict(), "-oq"}, "zh\n");
    EXPECT_EQ(q.out, "zh" + gb(0) + "1601 " + gb(1) + "1602 " + gb(2) + "1603 \r\n");
    const RunResult keys = lexitor({"-ig", "-o" + *gbdict()}, gb(2) + gb(4) + gb(6) + "\n");
    EXPECT_EQ(keys.out, gb(2) + "zhon " + gb(4) + "ab " + gb(6) + " \r\n");  // no key: character and space
}

// White space at the start of a line, or two separators in a row, give an
// empty token, which asks for nothing, in key lookups and wildcard scans.
TEST_F(DictionaryModes, EmptyTokensFindNothing) {
    for (const std::string mode : {"-og", "-ow"}) {
        EXPECT_EQ(lexitor({"-i" + *gbdict(), mode}, " \n\t\n").out, "") << mode;
        const std::string zhi = mode == "-og" ? "zhi" + gb(1) + " " : "zhi" + gb(1) + "zhi ";
        EXPECT_EQ(lexitor({"-i" + *gbdict(), mode}, " zhi  zhi\n").out, zhi + zhi + "\r\n") << mode;
    }
}

TEST_F(DictionaryModes, InvalidEscapeKeepsWrittenLines) {
    const RunResult r = lexitor({"-i" + *gbdict(), "-og"}, "zhi\n\nzh \\9\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error input keys at line: 2\r\n");
    EXPECT_EQ(r.out, "zhi" + gb(1) + " \r\n");  // the line being built is lost
}

TEST_F(DictionaryModes, Wildkey) {
    // Every keyed character in key order; none without a key.
    const std::vector<std::string> keyed = {"?" + gb(100) + "aaa ", gb(4) + "ab ", gb(5) + "ab ",  gb(101) + "abc ",
                                            gb(3) + "z ",           gb(0) + "zh ", gb(1) + "zhi ", gb(2) + "zhon "};
    const ModeCase cases[] = {
        {"symbol in the middle", "z?i\n", "z?i" + gb(1) + "zhi \r\n"},
        {"symbol at the end matches the end of a shorter key", "zh?\n",
         "zh?" + gb(0) + "zh " + gb(1) + "zhi " + gb(2) + "zhon \r\n"},
        {"cut-short key", "zho\n", "zho" + gb(2) + "zhon \r\n"},
        {"symbol alone: the keyed characters", "?\n", lines_of(keyed)},
        // The slot of "z" holds z, its NUL and the first bytes of its line's
        // value, B0 A4: those are not the key's, and read as NUL.
        {"bytes behind a key's NUL are not the key's", "z?\xB0\n", ""},
        {"the symbol matches them", "z??\n",
         "z??" + gb(3) + "z " + gb(0) + "zh " + gb(1) + "zhi " + gb(2) + "zhon \r\n"},
        {"no match", "x?\n", ""},
        {"preview: a lone ESC matches every record", "\x1B\n", gb(100) + "aaa " + gb(101) + "abc \r\n"},
        {"preview: prefix, echo without the marker",
         "\x1B"
         "ab\n",
         "ab" + gb(101) + "abc \r\n"},
        {"preview: Ctrl-E, the symbol matches the NUL",
         "\x05"
         "a?\n",
         "a?" + gb(100) + "aaa " + gb(101) + "abc \r\n"},
        {"preview: marker typed as an escape", "\\033a \\005ab\n",
         "a" + gb(100) + "aaa " + gb(101) + "abc ab" + gb(101) + "abc \r\n"},
        {"preview: no match",
         "\x1B"
         "x\n",
         ""},
    };
    for (const auto& c : cases) {
        const RunResult r = lexitor({"-i" + *gbdict(), "-ow"}, c.input);
        EXPECT_EQ(r.out, c.output) << c.name;
        EXPECT_EQ(r.code, 0) << c.name;
    }
    // With wildkey byte 0 the '?' is an ordinary byte: prefix match only.
    EXPECT_EQ(lexitor({"-i" + *nowild(), "-ow"}, "zh? zhi\n").out, "zhi" + gb(1) + "zhi \r\n");
}

// Many characters under one key: the caps of each lookup.
TEST(DictionaryCaps, LookupAndScanCaps) {
    const std::string dir = temp_dir();
    std::string line = "BEGINDICTIONARY\nk ";
    for (int i = 0; i < 300; ++i) line += gb(i);
    const std::string dict = compile_dict(dir, "k.dic", {"-mg"}, line + "\n");
    std::vector<std::string> exact, wild;
    for (int i = 0; i < 256; ++i) exact.push_back((i == 0 ? "k" : "") + gb(i) + " ");
    for (int i = 0; i < 255; ++i) wild.push_back((i == 0 ? "k" : "") + gb(i) + "k ");
    EXPECT_EQ(lexitor({"-i" + dict, "-og"}, "k\n").out, lines_of(exact));
    EXPECT_EQ(lexitor({"-i" + dict, "-ow"}, "k\n").out, lines_of(wild));
}

// Level-1 and level-2 characters with keys that begin alike are all found.
TEST(DictionaryCaps, Big5KeysInBothLevels) {
    const std::string dir = temp_dir();
    const std::string dict =
        compile_dict(dir, "b.dic", {"-mb"}, "BEGINDICTIONARY\nca \xA4\x40\ncab \xC9\x40\ncb \xC9\x41\n");
    EXPECT_EQ(lexitor({"-i" + dict, "-ob"}, "ca cb\n").out, "ca\xA4\x40 \xC9\x40 cb\xC9\x41 \r\n");
    EXPECT_EQ(lexitor({"-i" + dict, "-ow"}, "c?b\n").out,
              "c?b\xC9\x40"
              "cab \r\n");
    // 254 level-1 matches leave room for one of level 2; 255 leave none.
    for (int level1 : {254, 255}) {
        std::string table = "BEGINDICTIONARY\nw ";
        for (int i = 0; i < level1; ++i) {
            const auto b = glyphora::big5_bytes(glyphora::CharIndex(i), glyphora::Big5Layout::eten);
            table += char(b.lead);
            table += char(b.trail);
        }
        table += "\xC9\x40\xC9\x41\n";
        const std::string d = compile_dict(dir, "w.dic", {"-mb"}, table);
        const RunResult r = lexitor({"-i" + d, "-ow"}, "w\n");
        std::size_t entries = 0;
        for (std::size_t p = 0; (p = r.out.find("w ", p)) != std::string::npos; ++p) ++entries;
        EXPECT_EQ(entries, 255u) << level1;
        EXPECT_EQ(r.out.find("\xC9\x40"
                             "w ") != std::string::npos,
                  level1 == 254)
            << level1;
        EXPECT_EQ(r.out.find("\xC9\x41"), std::string::npos) << level1;
    }
}

TEST(DictionaryCaps, Big5PreviewInBothLayouts) {
    const std::string dir = temp_dir();
    const std::string table = "BEGINPREVIEW\np \xF9\xFE\np \xC6\xA1\np \xC9\x40\np \xA4\x40\n";
    const std::string dict = compile_dict(dir, "p.dic", {"-mh"}, table);
    // With -h, 0xF9FE lies past the last slot and is skipped, even first;
    // 0xC6A1 is the first level-2 character. Without -h, 0xC6A1 is a gap
    // code that names none and is skipped.
    EXPECT_EQ(lexitor({"-i" + dict, "-ow", "-h"}, "\x1Bp\n").out, "p\xC6\xA1 \xC9\x40 \xA4\x40 \r\n");
    EXPECT_EQ(lexitor({"-i" + dict, "-ow"}, "\x1Bp\n").out, "p\xF9\xFE \xC9\x40 \xA4\x40 \r\n");
}

// A preview section of 32768 bytes or more is scanned whole.
TEST(DictionaryCaps, LargePreviewSection) {
    const std::string dir = temp_dir();
    std::string table = "BEGINPREVIEW\n";
    for (int i = 0; i < 6000; ++i) table += "a " + gb(0) + "\n";
    table += "z " + gb(1) + "\n";
    const std::string dict = compile_dict(dir, "big.dic", {"-mg"}, table);
    EXPECT_EQ(lexitor({"-i" + dict, "-ow"}, "\x1Bz\n").out, "z" + gb(1) + " \r\n");
}

}  // namespace
