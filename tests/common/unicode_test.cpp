// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/run_program.h"

using namespace glyphora;

namespace {

// Every character with a code point goes back through iconv, from UTF-8,
// to the code of its slot: the other direction from the one the tables
// were made in. The characters without one are listed.
TEST(Unicode, EverySlotAgainstIconv) {
    const std::string dir = temp_dir();
    const struct {
        const CharSet* set;
        const char* charset;
        std::vector<std::string> unmapped;
        std::vector<std::string> elsewhere;  // iconv writes their code points as symbols outside the set
    } sets[] = {
        // The five codes at the end of row 55 of GB 2312 name no character.
        {&gb2312_set, "GB2312", {"D7FA", "D7FB", "D7FC", "D7FD", "D7FE"}, {}},
        // glibc's BIG5 has every level-1 and level-2 code, the ETen
        // extensions 0xF9D6..0xF9FE included; eight of those box-drawing
        // characters it writes back as the symbols 0xA27E..0xA2A7.
        {&big5_eten_set, "BIG5", {}, {"F9E9", "F9EA", "F9EB", "F9F9", "F9FA", "F9FB", "F9FC", "F9FD"}},
    };
    for (const auto& s : sets) {
        std::string utf8;
        std::string expected;
        std::vector<std::string> unmapped;
        for (int i = 0; i < s.set->slot_count; ++i) {
            const BytePair b = bytes_of(*s.set, CharIndex(i));
            const std::uint32_t cp = unicode_of(*s.set, CharIndex(i));
            if (cp == 0) {
                char code[8];
                std::snprintf(code, sizeof code, "%02X%02X", b.lead, b.trail);
                unmapped.push_back(code);
                continue;
            }
            append_utf8(utf8, cp);
            utf8 += '\n';
            expected += {char(b.lead), char(b.trail), '\n'};
            EXPECT_EQ(index_of_unicode(*s.set, cp), i) << s.charset << " " << i;
        }
        EXPECT_EQ(unmapped, s.unmapped) << s.charset;
        write_file(dir + "/in", utf8);
        const std::string cmd = std::string("iconv -f UTF-8 -t ") + s.charset + " < " + dir + "/in > " + dir + "/out";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // Line by line; where iconv gives another code back, that code must
        // be no character of the set (a symbol of the same shape).
        const std::string back = read_file(dir + "/out");
        std::vector<std::string> elsewhere;
        std::size_t at = 0, want_at = 0;
        while (want_at < expected.size()) {
            const std::size_t nl = back.find('\n', at);
            ASSERT_NE(nl, std::string::npos) << s.charset;
            const std::string got = back.substr(at, nl - at), want = expected.substr(want_at, 2);
            if (got != want) {
                ASSERT_EQ(got.size(), 2u) << s.charset;
                EXPECT_EQ(character_of(*s.set, std::uint8_t(got[0]), std::uint8_t(got[1])), -1) << s.charset;
                char code[8];
                std::snprintf(code, sizeof code, "%02X%02X", std::uint8_t(want[0]), std::uint8_t(want[1]));
                elsewhere.push_back(code);
            }
            at = nl + 1;
            want_at += 3;
        }
        EXPECT_EQ(elsewhere, s.elsewhere) << s.charset;
    }
}

TEST(Unicode, KnownCharactersAndTheHkOrder) {
    EXPECT_EQ(unicode_of(gb2312_set, 0), 0x554Au);        // B0A1
    EXPECT_EQ(unicode_of(big5_eten_set, 0), 0x4E00u);     // A440
    EXPECT_EQ(unicode_of(big5_eten_set, 5401), 0x4E42u);  // C940, the first of level 2
    EXPECT_EQ(index_of_unicode(big5_eten_set, 0x7881), big5_index(0xF9, 0xD6, Big5Layout::eten));
    EXPECT_EQ(index_of_unicode(gb2312_set, 0x4E42), -1);  // not in GB 2312
    EXPECT_EQ(index_of_unicode(gb2312_set, 'a'), -1);
    // The HK order holds the same characters slot by slot.
    for (int i : {0, 5400, 5401, 8000, 13093}) {
        EXPECT_EQ(unicode_of(big5_hk_set, CharIndex(i)), unicode_of(big5_eten_set, CharIndex(i))) << i;
    }
}

TEST(Unicode, Utf8) {
    const struct {
        std::string text;
        std::uint32_t cp;
        std::size_t length;
    } cases[] = {
        {"a", 'a', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE5\x95\x8A", 0x554A, 3},
        {"\xF0\xA0\x80\x80", 0x20000, 4},
        {"\xC0\x80", 0, 0},          // overlong
        {"\xE0\x80\xAF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE5\x95", 0, 0},          // cut short
        {"\x80", 0, 0},              // a continuation byte alone
        {"\xE5\x41\x8A", 0, 0},
    };
    for (const auto& c : cases) {
        const Utf8Char got = next_utf8(c.text);
        EXPECT_EQ(got.code_point, c.cp) << c.text;
        EXPECT_EQ(got.length, c.length) << c.text;
        if (c.length != 0) {
            std::string back;
            append_utf8(back, c.cp);
            EXPECT_EQ(back, c.text);
        }
    }
}

}  // namespace
