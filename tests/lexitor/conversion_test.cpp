// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions among GB, HZ, QuWei and Big5, byte for byte.
#include <gtest/gtest.h>

#include "tests/lexitor/lexitor_test_support.h"

namespace {

// Runs lexitor on short inputs and compares what it writes byte for byte, among GB, HZ and QuWei
// and between Big5 and dictionary keys. Tables of cases go through run_cases one row at a time,
// while two tests build longer input in loops to pin down where output lines break. The Big5 test
// must compile its dictionaries into a temporary directory first, because its rows name those
// files in their arguments.
struct ConversionCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string output;  // as written, CR LF included
};

void run_cases(const std::vector<ConversionCase>& cases) {
    for (const auto& c : cases) {
        // The empty string and 0 are the same for each row, so a run that should print an error or
        // exit non-zero needs a check of its own.
        expect_result(lexitor(c.args, c.input), c.output, "", 0, c.name);
    }
}

TEST(Conversion, GbHzQuwei) {
    const std::string ten_chars = gb(0) + gb(1) + gb(2) + gb(3) + gb(4) + gb(5) + gb(6) + gb(7) + gb(8) + gb(9);
    // A QuWei number is 94 * (row - 16) + (column - 1): 3456 gives 18 * 94 + 55, and 1695 gives
    // 94, the same character as 1701, while 1600 falls below the first one. In HZ the row and
    // column are each raised by 0x20, so 8794 is the pair "w~", which stands directly before the
    // closing "~}". The NUL is added as a counted string because a plain literal would end there.
    run_cases({
        {"GB to QuWei", {"-ig", "-oq"}, gb(0) + "\n", gb(0) + "1601 \r\n"},
        {"QuWei to GB", {"-iq", "-og"}, "1601\n", "1601" + gb(0) + " \r\n"},
        {"QuWei to HZ", {"-iq", "-og", "-h"}, "1601 8794\n", "1601~{0!~} 8794~{w~~} \r\n"},
        {"HZ to QuWei", {"-ig", "-oq", "-h"}, "ab~{0!0\"~}cd\n", "~{0!~}1601 ~{0\"~}1602 \r\n"},
        {"HZ: a lone ~, ~} outside, an open section ends with its line",
         {"-ig", "-oq", "-h"},
         "~x~}~{0!\n0\"\n",
         "~{0!~}1601 \r\n"},
        {"HZ: an odd byte pairs with the newline", {"-ig", "-oq", "-h"}, "~{0!0\n", "~{0!~}1601 \r\n"},
        {"GB text between ASCII",
         {"-ig", "-oq"},
         "a" + gb(0) + " b" + gb(94) + "\n",
         gb(0) + "1601 " + gb(94) + "1701 \r\n"},
        {"a lead byte before the newline yields nothing", {"-ig", "-oq"}, gb(0) + "\xB0\n", gb(0) + "1601 \r\n"},
        {"QuWei edges",
         {"-iq", "-og"},
         "1600 9999 1695 12345 12a3456 160\n",
         "1695" + gb(94) + " 3456" + gb(18 * 94 + 55) + " \r\n"},
        {"QuWei digits across high bytes",
         {"-iq", "-og"},
         "16\xB0"
         "01 \xB0"
         "1601\n",
         "1601" + gb(0) + " \r\n"},
        {"no line for a line that yields nothing",
         {"-ig", "-oq"},
         "abc\n\xA1\xA1\n" + gb(1) + "\n",
         gb(1) + "1602 \r\n"},
        {"empty input", {"-ig", "-oq"}, "", ""},
        {"a NUL ends the line's text",
         {"-ig", "-oq"},
         gb(0) + std::string(1, '\0') + gb(1) + "\n" + gb(2),
         gb(0) + "1601 \r\n" + gb(2) + "1603 \r\n"},
        {"the 67-byte break: ten entries, then one",
         {"-ig", "-oq"},
         ten_chars + gb(10) + "\n",
         lines_of({gb(0) + "1601 ", gb(1) + "1602 ", gb(2) + "1603 ", gb(3) + "1604 ", gb(4) + "1605 ", gb(5) + "1606 ",
                   gb(6) + "1607 ", gb(7) + "1608 ", gb(8) + "1609 ", gb(9) + "1610 ", gb(10) + "1611 "})},
        {"input CR LF is read as LF",
         {"-iq", "-og"},
         "1601\r\n1602\r\n",
         "1601" + gb(0) + " \r\n1602" + gb(1) + " \r\n"},
    });
}

TEST(Conversion, TenEntriesMakeSeventyBytes) {
    std::string in;
    for (int i = 0; i < 11; ++i) in += gb(i);
    const RunResult r = lexitor({"-ig", "-oq"}, in + "\n");
    const std::size_t first = r.out.find("\r\n");
    // Each entry takes 2 + 4 + 1 = 7 bytes. After nine entries the line holds 63, still under 67,
    // so a tenth is added and the break comes at 70.
    EXPECT_EQ(first, 70u);
    EXPECT_EQ(r.out.substr(first + 2), gb(10) + "1611 \r\n");
}

// A long line is read whole: none of its characters is split or lost.
TEST(Conversion, LongLineIsWhole) {
    std::string in;
    std::vector<std::string> entries;
    for (int i = 0; i < 300; ++i) {
        in += gb(i);
        // The digits are taken with an explicit length of 4, so no terminator is relied on. For i
        // = 94 they are "1701".
        const auto d = glyphora::qw_digits(glyphora::CharIndex(i));
        entries.push_back(gb(i) + std::string(d.d, 4) + " ");
    }
    const RunResult r = lexitor({"-ig", "-oq"}, in + "\n");
    EXPECT_EQ(r.out, lines_of(entries));
}

TEST(Conversion, Big5BothLayouts) {
    const std::string dir = temp_dir();
    const std::string table = "BEGINDICTIONARY\naa \xA4\x40\nbb \xC9\x40\ncc \xC6\xA1\ndd \xF9\xFE\n";
    const std::string eten = compile_dict(dir, "eten.dic", {"-mb"}, table);
    // The same table in the other layout: slot 5401, the first of level 2, is 0xC6A1 here but
    // 0xC940 in ETen order. That is why the last row below gets 0xC940 for "cc" when -h is left
    // out.
    const std::string hk = compile_dict(dir, "hk.dic", {"-mh"}, table);
    // Literals are split after a code such as "\x40" because a hex escape takes in every hex digit
    // that follows, and the keys aa to dd consist of them.
    run_cases({
        {"ETen Big5 to keys",
         {"-ib", "-o" + eten},
         "\xA4\x40\xC9\x40\xF9\xFE\n",
         "\xA4\x40"
         "aa \xC9\x40"
         "bb \xF9\xFE"
         "dd \r\n"},
        {"ETen gap codes and 0xFA40 yield nothing", {"-ib", "-o" + eten}, "\xC6\xA1\xC8\xFE\xFA\x40\n", ""},
        {"HK Big5 to keys",
         {"-ib", "-o" + hk, "-h"},
         "\xC6\xA1\xA4\x40\xF7\xA1\n",
         "\xC6\xA1"
         "cc \xA4\x40"
         "aa \r\n"},
        {"ETen keys to Big5", {"-i" + eten, "-ob"}, "bb aa\n", "bb\xC9\x40 aa\xA4\x40 \r\n"},
        {"HK keys to Big5 with -h", {"-i" + hk, "-ob", "-h"}, "cc\n", "cc\xC6\xA1 \r\n"},
        {"HK dictionary read in ETen order", {"-i" + hk, "-ob"}, "cc\n", "cc\xC9\x40 \r\n"},
    });
}

}  // namespace
