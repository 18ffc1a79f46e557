// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped sample tables, compiled as a user would, with the keys of
// known characters checked against the tables' own lines.
#include <gtest/gtest.h>

#include "tests/tabulon/tabulon_test_support.h"

namespace {

std::string compile_sample(const std::string& file, const std::vector<std::string>& args,
                           const std::string& warnings = "") {
    const RunResult r = tabulon(args, read_file(std::string(GLYPHORA_DATA_DIR) + "/" + file));
    EXPECT_EQ(r.code, 0) << file;
    EXPECT_EQ(r.err, warnings) << file;
    return logical(r.out);
}

std::string key_text(const std::string& dict, int index) {
    const int width = std::uint8_t(dict[1]);
    return ::key_text(dict.substr(16 + std::size_t(index) * width, width));
}

TEST(SampleTables, PinyinGb) {
    const std::string dict = compile_sample("pinyin-gb.tab", {"-mg", "-k6"});
    ASSERT_EQ(dict.size(), 16u + 6768 * 6);
    const struct {
        int index;
        const char* key;
    } known[] = {{0, "a"}, {17, "an"}, {3619, "zhong"}, {935, "guo"}, {2298, "ren"}};
    for (const auto& k : known) EXPECT_EQ(key_text(dict, k.index), k.key) << k.index;
}

TEST(SampleTables, CangjieBig5BothLayouts) {
    const std::string eten = compile_sample("cangjie-big5.tab", {"-mb", "-k5"});
    // The HK order has no slot for the codes from 0xF77F: 45 of them, on 45
    // lines (from line 16), 44 of which give no other character (counted
    // apart from the compiler, from the table's lines).
    const std::string hk =
        compile_sample("cangjie-big5.tab", {"-mh", "-k5"},
                       "Warning: 45 codes that are no characters of the set passed over, the first at line 16\r\n"
                       "Warning: 44 entry lines give no character, the first at line 16\r\n");
    ASSERT_EQ(eten.size(), 16u + 13094 * 5);
    ASSERT_EQ(hk.size(), eten.size());
    EXPECT_EQ(eten[0], 2);
    EXPECT_EQ(hk[0], 2);
    // Level 1 lies alike in both: 0xA4E9 (sun) and 0xA9FA (bright).
    for (const std::string* d : {&eten, &hk}) {
        EXPECT_EQ(key_text(*d, 135), "a");
        EXPECT_EQ(key_text(*d, 937), "ab");
    }
    // Level 2, 0xCCCC "aa", 0xD9A6 "aaph", 0xE9BA "aayf": other slots in each layout.
    const struct {
        int eten, hk;
        const char* key;
    } level2[] = {{5978, 6386, "aa"}, {7981, 8389, "aaph"}, {10513, 10921, "aayf"}};
    for (const auto& k : level2) {
        EXPECT_EQ(key_text(eten, k.eten), k.key);
        EXPECT_EQ(key_text(hk, k.hk), k.key);
    }
}

TEST(SampleTables, WubiWithPreview) {
    const std::string dict = compile_sample("wubi-gb.tab", {"-mg"});
    const std::size_t tables_end = 16 + 6768 * 4;
    const std::size_t preview_len = std::uint8_t(dict[3]) * 256 + std::uint8_t(dict[4]);
    ASSERT_EQ(dict.size(), tables_end + preview_len);
    EXPECT_EQ(preview_len % 6, 0u);
    EXPECT_GE(preview_len / 6, 20u);
    // First preview record: "a" and the code of its character, as in the table.
    EXPECT_EQ(dict.substr(tables_end, 6), bytes("a\0\xB9\xA4\xB9\xA4", 6));
    EXPECT_EQ(key_text(dict, 849), "aaaa");
    EXPECT_EQ(key_text(dict, 505), "rqyy");
    EXPECT_EQ(key_text(dict, 2869), "trnt");
}

}  // namespace

namespace {

// A table compiled in a set it is not in: the warning names the set its
// codes fit and the option that reads them; in a set that holds it (GBK
// holds GB 2312, Big5-HKSCS holds Big5) nothing is said.
TEST(SampleTables, TableOfAnotherSetIsNamed) {
    const std::string gb_in_big5 = "Warning: the table looks like GB 2312 (";
    const struct {
        const char* file;
        const char* mode;
        std::string said;  // a line of the warnings; empty: no set is named
    } cases[] = {
        {"cangjie-big5.tab", "-mg",
         "Warning: the table looks like Big5 (2004 of the 2004 codes are characters of Big5, 1099 of GB 2312): "
         "compile it with tabulon -mb\r\n"},
        {"cangjie-big5.tab", "-mk",
         "Warning: the table looks like Big5 (2004 of the 2004 codes are characters of Big5, 1870 of GBK): compile "
         "it with tabulon -mb\r\n"},
        {"wubi-gb.tab", "-mb",
         "Warning: the table looks like GB 2312 (1650 of the 1650 codes are characters of GB 2312, 1538 of Big5): "
         "compile it with tabulon -mg\r\n"},
        {"wubi-gb.tab", "-mh", gb_in_big5},
        {"pinyin-gb.tab", "-ms",
         "Warning: the table looks like GB 2312 (8931 of the 8931 codes are characters of GB 2312, 8868 of "
         "Big5-HKSCS): compile it with tabulon -mg\r\n"},
        {"cangjie-big5.tab", "-mb", ""},
        {"cangjie-big5.tab", "-ms", ""},
        {"wubi-gb.tab", "-mg", ""},
        {"wubi-gb.tab", "-mk", ""},
    };
    for (const auto& c : cases) {
        const RunResult r = tabulon({c.mode, "-k5"}, read_file(std::string(GLYPHORA_DATA_DIR) + "/" + c.file));
        EXPECT_EQ(r.code, 0) << c.file << " " << c.mode;
        if (c.said.empty()) {
            EXPECT_EQ(r.err.find("looks like"), std::string::npos) << c.file << " " << c.mode << ": " << r.err;
        } else {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << c.file << " " << c.mode << ": " << r.err;
        }
    }
    // GB 2312 codes read as Big5 are Big5 codes too: what tells them is
    // that none has a trail byte below 0xA1, as a twentieth of Big5's have.
    std::string gb_only = "BEGINDICTIONARY\n";
    for (int i = 0; i < 30; ++i) gb_only += "k " + std::string{char(0xB0 + i % 20), char(0xA1 + i)} + "\n";
    const RunResult r = tabulon({"-mb"}, gb_only);
    EXPECT_NE(r.err.find("none has a trail byte below 0xA1 as Big5's do): compile it with tabulon -mg"),
              std::string::npos)
        << r.err;
    // Fewer than 20 codes tell too little.
    EXPECT_EQ(tabulon({"-mg"}, "BEGINDICTIONARY\nk \xA4\x40\n").err.find("looks like"), std::string::npos);
}

}  // namespace
