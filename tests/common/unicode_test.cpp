// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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
        std::vector<std::string> unmapped;  // all of them, or some and their count
        std::size_t unmapped_count;
        std::vector<std::string> elsewhere;  // iconv writes their code points as symbols outside the set
    } sets[] = {
        // The five codes at the end of row 55 of GB 2312 name no character.
        {&gb2312_set, "GB2312", {"D7FA", "D7FB", "D7FC", "D7FD", "D7FE"}, 5, {}},
        // glibc's BIG5 has every level-1 and level-2 code, the ETen
        // extensions 0xF9D6..0xF9FE included; eight of those box-drawing
        // characters it writes back as the symbols 0xA27E..0xA2A7.
        {&big5_eten_set, "BIG5", {}, 0, {"F9E9", "F9EA", "F9EB", "F9F9", "F9FA", "F9FB", "F9FC", "F9FD"}},
        // GBK: 21,791 characters in 23,940 codes, the user-defined areas
        // (private use) and the unassigned codes without one.
        {&gbk_set, "GBK", {"A140", "A1A0", "AAA1", "FEFE"}, 23940 - 21791, {}},
        // Big5-HKSCS: the four codes of a letter and a combining mark (two
        // code points) have none, as the unassigned ones.
        {&big5_hkscs_set, "BIG5-HKSCS", {"8862", "8864", "88A3", "88A5"}, 18840 - 18459, {}},
    };
    for (const auto& s : sets) {
        std::string utf8;
        std::string expected;
        std::vector<std::string> unmapped;
        int shared = 0;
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
            // Where slots share a code point (eight of Big5-HKSCS), it reads
            // as the one whose code iconv writes for it.
            const int reads_as = index_of_unicode(*s.set, cp);
            ASSERT_GE(reads_as, 0) << s.charset << " " << i;
            EXPECT_EQ(unicode_of(*s.set, CharIndex(reads_as)), cp);
            shared += reads_as != i;
            const BytePair r = bytes_of(*s.set, CharIndex(reads_as));
            expected += {char(r.lead), char(r.trail), '\n'};
        }
        EXPECT_EQ(unmapped.size(), s.unmapped_count) << s.charset;
        EXPECT_EQ(shared, s.set == &big5_hkscs_set ? 8 : 0) << s.charset;
        if (unmapped.size() == s.unmapped.size()) {
            EXPECT_EQ(unmapped, s.unmapped) << s.charset;
        } else {
            for (const std::string& code : s.unmapped)
                EXPECT_NE(std::find(unmapped.begin(), unmapped.end(), code), unmapped.end())
                    << s.charset << " " << code;
        }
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

// What a code point reads as in a set: outside it exactly when iconv cannot
// convert it to the set, over the whole Basic Multilingual Plane (ASCII,
// the C1 controls, which iconv passes as bytes, surrogates and private use
// aside: no set reads them as its own).
TEST(Unicode, ReadingAgainstIconv) {
    const std::string dir = temp_dir();
    const struct {
        const CharSet* set;
        const char* charset;
        std::uint32_t end;  // the code points tried, to the end of plane 2 for Big5-HKSCS
        int symbols;
    } sets[] = {{&gb2312_set, "GB2312", 0x10000, 300},
                {&big5_eten_set, "BIG5", 0x10000, 300},
                {&gbk_set, "GBK", 0x10000, 0},
                {&big5_hkscs_set, "BIG5-HKSCS", 0x30000, 0}};
    for (const auto& [set, charset, end, least_symbols] : sets) {
        std::string utf8;
        std::vector<std::uint32_t> points;
        for (std::uint32_t cp = 0xA0; cp < end; ++cp) {
            if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE000 && cp <= 0xF8FF)) continue;
            append_utf8(utf8, cp);
            utf8 += '\n';
            points.push_back(cp);
        }
        write_file(dir + "/in", utf8);
        const std::string cmd = std::string("iconv -c -f UTF-8 -t ") + charset + " < " + dir + "/in > " + dir + "/out";
        ASSERT_NE(std::system(cmd.c_str()), -1);
        const std::string back = read_file(dir + "/out");
        std::size_t at = 0;
        int symbols = 0, mismatches = 0;
        for (const std::uint32_t cp : points) {
            const std::size_t nl = back.find('\n', at);
            ASSERT_NE(nl, std::string::npos);
            // A code of two bytes: glibc's GBK writes U+20AC as the one byte
            // 0x80 of code page 936, which is no code of the two-byte space.
            const bool converts = nl - at == 2;
            at = nl + 1;
            const std::uint16_t reading = reading_of(*set, cp);
            if (converts != (reading != unicode_outside)) ++mismatches;
            symbols += reading == unicode_symbol(*set);
        }
        EXPECT_EQ(mismatches, 0) << charset;
        EXPECT_GE(symbols, least_symbols) << charset;  // punctuation and the like
        if (least_symbols == 0) {
            EXPECT_EQ(symbols, 0) << charset;  // every code of a code space is a slot
        }
    }
    EXPECT_EQ(reading_of(gb2312_set, 0xFF0C), unicode_symbol(gb2312_set));  // ，
    EXPECT_EQ(reading_of(gb2312_set, 0x1F600), unicode_outside);
    EXPECT_EQ(reading_of(big5_hk_set, 0x4E00), 0);  // both orders read alike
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

namespace {

// Fed in parts of any size, the scan says what a scan of the whole says:
// well-formed or not, and how many characters of 3 or 4 bytes.
TEST(Unicode, Utf8ScanInParts) {
    std::mt19937 rng(23);
    const std::vector<std::string> atoms = {
        "a", "\xC3\xA9", "\xE5\xB7\xA5", "\xF0\x9F\x98\x80", "\xE5\xB7", "\xC0\x80", "\xED\xA0\x80", "\xB0\xA1", "\n"};
    int wide_ones = 0, bad = 0;
    for (int t = 0; t < 5000; ++t) {
        std::string text;
        for (int i = 0, n = static_cast<int>(rng() % 20); i < n; ++i)
            text += atoms[rng() % (t % 3 == 0 ? atoms.size() : 4)];
        // The whole, character by character.
        bool whole = true;
        long wide = 0;
        for (std::size_t i = 0; i < text.size() && whole;) {
            const glyphora::Utf8Char c = glyphora::next_utf8(std::string_view(text).substr(i));
            whole = c.length > 0;
            wide += c.code_point >= 0x800;
            i += c.length;
        }
        glyphora::Utf8Scan scan;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(text.size() - at, 1 + rng() % 4);
            scan.feed(std::string_view(text).substr(at, n));
            at += n;
        }
        ASSERT_EQ(scan.looks_like_utf8(0), whole) << t;
        if (whole) {
            ASSERT_EQ(scan.looks_like_utf8(wide), true) << t;
            ASSERT_EQ(scan.looks_like_utf8(wide + 1), false) << t;
        }
        wide_ones += whole && wide >= 8;
        bad += !whole;
    }
    EXPECT_GT(wide_ones, 500);
    EXPECT_GT(bad, 500);
}

}  // namespace
