// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabulon/table_compiler.h"

#include <gtest/gtest.h>

#include "common/char_codes.h"
#include "tests/tabulon/tabulon_test_support.h"

namespace {

// GB codes: 0xB0A1 is index 0, 0xB0A2 index 1, 0xB1A1 index 94.
const std::string gb0 = "\xB0\xA1", gb1 = "\xB0\xA2", gb94 = "\xB1\xA1";

// One table and the dictionary it must give. Slots that are not listed are expected to be zero, so
// a case also fails when an entry lands in a slot it does not name.
struct TableCase {
    const char* name;
    std::vector<std::string> args;
    std::string table;
    // The bytes run past the key. A slot is filled from the table line itself, starting at the
    // key, with the byte that ended the key turned into NUL. At width 4 the line "ab " with 0xB0A1
    // gives 'a', 'b', NUL, 0xB0, the last being the first half of the character's code.
    std::vector<std::pair<int, std::string>> slots;  // slot number, its key bytes
    // A record is the slot bytes of the key and then the two-byte code, so six bytes at width 4.
    // "b " with 0xB0A2 gives 'b', NUL, 0xB0, 0xA2 from the line and 0xB0, 0xA2 as the code.
    std::string preview;                             // logical preview records
    // Compared as the whole of standard error, so a case that leaves it out asserts that the run
    // says nothing.
    std::string warnings = "";                       // on standard error, stored
};

// Whole dictionaries, byte for byte, for tables that exercise the line
// rules, key bytes and the value scan.
TEST(TableCompiler, DictionariesByteForByte) {
    // Two cases need a trace. In "a\101b " the escape is decoded in place: "aAb" and its NUL cover
    // the first four bytes, and the old '1', 'b', the NUL put for the space and 0xB0 stay behind
    // them. In "ab" written against 0xB0A1 the 0xB0 ends the key, so the scan starts one byte
    // late, at 0xA1B0, and neither character gets a slot.
    const TableCase cases[] = {
        {"empty table",
         {"-mg"},
         "",
         {},
         "",
         "Warning: the dictionary holds no key and no preview record: the table has no BEGINPREVIEW or BEGINDICTIONARY "
         "line\r\n"},
        {"no keyword: the head section holds no entries",
         {"-mg"},
         "ab " + gb0 + "\n",
         {},
         "",
         "Warning: the dictionary holds no key and no preview record: the table has no BEGINPREVIEW or BEGINDICTIONARY "
         "line\r\n"},
        {"two-letter key, one space, then the value",
         {"-mg"},
         "BEGINDICTIONARY\nab " + gb0 + "\n",
         {{0, bytes("ab\0\xB0", 4)}},
         ""},
        {"key cut to the width, no NUL",
         {"-k8"},
         "BEGINDICTIONARY\nabcdefghij " + gb0 + "\n",
         {{0, "abcdefgh"}},
         "",
         "Warning: 1 key longer than the key width 8 cut, the first at line 1\r\n"},
        {"four letters fill a slot of four", {"-mg"}, "BEGINDICTIONARY\nabcd\t" + gb1 + "\n", {{1, "abcd"}}, ""},
        {"key bytes run to the line's 0x0A and zeros after it",
         {"-k8"},
         "BEGINDICTIONARY\nab " + gb0 + "\n",
         {{0, bytes("ab\0\xB0\xA1\n\0\0", 8)}},
         ""},
        {"several characters, white space and ASCII between them",
         {"-mg"},
         "BEGINDICTIONARY\nxy  " + gb0 + " , " + gb1 + gb94 + "\n",
         {{0, bytes("xy\0 ", 4)}, {1, bytes("xy\0 ", 4)}, {94, bytes("xy\0 ", 4)}},
         ""},
        {"a line that begins with a space gives an empty key",
         {"-mg"},
         "BEGINDICTIONARY\nab " + gb0 + "\n " + gb0 + "\n",
         {{0, bytes("\0\xB0\xA1\n", 4)}},
         "",
         "Warning: the dictionary holds no key and no preview record: the entries of the table gave none\r\n"},
        {"leading control bytes are passed over",
         {"-mg"},
         "BEGINDICTIONARY\n\t\x01zz " + gb0 + "\n",
         {{0, bytes("zz\0\xB0", 4)}},
         ""},
        {"comments and empty lines, also inside sections",
         {"-mg"},
         "# c\nBEGINDICTIONARY\n#ab " + gb0 + "\n*ab " + gb0 + "\n\n\t\n",
         {},
         "",
         "Warning: the dictionary holds no key and no preview record: the entries of the table gave none\r\n"},
        {"a key written against its character loses its lead byte",
         {"-mg"},
         "BEGINDICTIONARY\nab" + gb0 + gb1 + "\n",
         {},
         "",
         "Warning: 2 codes that are no characters of the set passed over, the first at line 1\r\n"
         "Warning: 1 entry line gives no character, the first at line 1\r\n"
         "Warning: the dictionary holds no key and no preview record: the entries of the table gave none\r\n"},
        {"after an unacceptable pair the next pair starts two bytes on",
         {"-mg"},
         "BEGINDICTIONARY\nk \xA1\xA1 " + gb0 + "\nm \xA1\xA1" + gb1 + "\n",
         {{1, bytes("m\0\xA1\xA1", 4)}},
         "",
         "Warning: 3 codes that are no characters of the set passed over, the first at line 1\r\n"
         "Warning: 1 entry line gives no character, the first at line 1\r\n"},
        {"the later line decides a character's key",
         {"-mg"},
         "BEGINDICTIONARY\naa " + gb0 + "\nbb " + gb0 + "\n",
         {{0, bytes("bb\0\xB0", 4)}},
         ""},
        {"GB 0xF8A1 and 0xF7FF have no slot, 0xA1A1 is passed over",
         {"-mg"},
         "BEGINDICTIONARY\nq \xF8\xA1\xF7\xFF\xA1\xA1\xF7\xFE\n",
         {{6767, bytes("q\0\xF8\xA1", 4)}},
         "",
         "Warning: 3 codes that are no characters of the set passed over, the first at line 1\r\n"},
        {"a lone last byte ends the scan",
         {"-mg"},
         "BEGINDICTIONARY\nq " + gb0 + "\xB0",
         {{0, bytes("q\0\xB0\xA1", 4)}},
         ""},
        {"a NUL byte ends the line's text",
         {"-k8"},
         "BEGINDICTIONARY\nq " + gb0 + bytes("\0", 1) + gb1 + "\n",
         {{0, bytes("q\0\xB0\xA1\0\0\0\0", 8)}},
         ""},
        {"escapes decoded, the undecoded tail stays in the slot",
         {"-k8"},
         "BEGINDICTIONARY\na\\101b " + gb0 + "\n",
         {{0, bytes("aAb\0"
                    "1b\0\xB0",
                    8)}},
         ""},
        {"an escaped keyword is an entry",
         {"-mg"},
         "BEGINPREVIEW\n\\BEGINDICTIONARY " + gb0 + "\nBEGINDICTIONARY\n",
         {},
         bytes("BEGI\xB0\xA1", 6),
         "Warning: 1 key longer than the key width 4 cut, the first at line 1\r\n"},
        {"BEGINPREVIEW inside the preview and after BEGINDICTIONARY are entries",
         {"-mg"},
         "BEGINPREVIEW\nBEGINPREVIEW " + gb0 + "\nBEGINDICTIONARY\nBEGINPREVIEW " + gb1 + "\n",
         {{1, "BEGI"}},
         bytes("BEGI\xB0\xA1", 6),
         "Warning: 2 keys longer than the key width 4 cut, the first at line 1\r\n"},
        {"preview records keep the table's order and codes",
         {"-mg"},
         "BEGINPREVIEW\nb " + gb1 + "\na " + gb0 + gb1 + "\n",
         {},
         bytes("b\0\xB0\xA2\xB0\xA2"
               "a\0\xB0\xA1\xB0\xA1"
               "a\0\xB0\xA1\xB0\xA2",
               18)},
        {"BEGINPREVIEW with no records",
         {"-mg"},
         "BEGINPREVIEW\n",
         {},
         "",
         "Warning: the dictionary holds no key and no preview record: the entries of the table gave none\r\n"},
        {"a keyword line may carry text",
         {"-mg"},
         "BEGINDICTIONARY and more\nz " + gb0 + "\n",
         {{0, bytes("z\0\xB0\xA1", 4)}},
         ""},
    };
    for (const auto& c : cases) {
        // The width is taken from the arguments by an exact match with -k8, and the base is fixed
        // at 1, the GB set. A new case with another -k or -m needs a change here, or its expected
        // header and slot size will be wrong.
        DictionaryBytes want(1, c.args == std::vector<std::string>{"-k8"} ? 8 : 4);
        for (const auto& [index, key] : c.slots) want.slot(index, key);
        // Only a table whose very first line is the bare keyword gets its preview expected. A case
        // with a comment line above BEGINPREVIEW would have its preview field ignored.
        if (c.table.find("BEGINPREVIEW\n") == 0) want.preview(c.preview);
        const RunResult r = tabulon(c.args, c.table);
        // The 0 is the exit code. Even a table that yields nothing at all is compiled into a
        // dictionary, with a warning.
        expect_result(r, want.stored(), c.warnings, 0, c.name);
    }
}

// Both layouts count 157 trail bytes to a lead byte, 63 from 0x40 to 0x7E and 94 from 0xA1 to
// 0xFE, starting at 0xA440. In HK order 0xF77E is (0xF7 - 0xA4) * 157 + 62 = 13093, the last slot.
// ETen leaves out 0xC6A1 to 0xC8FE, which is 94 + 2 * 157 = 408 codes, so the codes after that gap
// lie 408 slots lower.
TEST(TableCompiler, Big5Placement) {
    const std::string table =
        "BEGINDICTIONARY\n"
        "a \xA4\x40\n"          // slot 0 in both layouts
        "b \xF9\xFE\n"          // ETen: last slot; HK: none (13501)
        "c \xF7\x7E\n"          // HK: last slot
        "d \xF7\xA1\n"          // HK: none
        "e \xC6\xA1\n"          // ETen: passed over; HK: slot 5401
        "f \xC8\xFE\n"          // ETen: passed over; HK: slot 5808
        "g \xC6\x7F\xC7\x3F\n"  // no real trail byte: passed over in both
        "h \xA4\x3F\n";         // below the range
    // Both dictionaries have base 2 and the same number of slots, so only the places of the keys
    // tell the two layouts apart.
    DictionaryBytes eten(2, 4), hk(2, 4);
    eten.slot(0, bytes("a\0\xA4\x40", 4));
    // 0xF9FE would be 13501 in HK order; less the gap of 408 it is 13093, ETen's last slot.
    eten.slot(13093, bytes("b\0\xF9\xFE", 4));
    // The same code as HK's last slot: 13093 - 408 = 12685.
    eten.slot(12685, bytes("c\0\xF7\x7E", 4));
    eten.slot(12686, bytes("d\0\xF7\xA1", 4));
    hk.slot(0, bytes("a\0\xA4\x40", 4));
    hk.slot(13093, bytes("c\0\xF7\x7E", 4));
    // The first code of ETen's gap: (0xC6 - 0xA4) * 157 + 63 = 5401.
    hk.slot(5401, bytes("e\0\xC6\xA1", 4));
    hk.slot(5808, bytes("f\0\xC8\xFE", 4));
    // Only the dictionaries are compared here. The codes passed over also give warnings, which
    // this test does not look at.
    EXPECT_EQ(tabulon({"-mb"}, table).out, eten.stored());
    EXPECT_EQ(tabulon({"-mh"}, table).out, hk.stored());
}

// GBK and Big5-HKSCS: every code of the space at its place in code order,
// the codes just past its ends passed over and counted.
TEST(TableCompiler, CodeSpacePlacement) {
    // The slot counts follow from the code ranges. GBK has 126 lead bytes from 0x81 to 0xFE and
    // 190 trail bytes, since 0x80 to 0xA0 count too: 126 * 190 = 23940. Big5-HKSCS has 120 lead
    // bytes from 0x87 and 157 trail bytes: 120 * 157 = 18840. In both, the slot after trail byte
    // 0x7E is 63, which the key c checks.
    const struct {
        const char* mode;
        int base, slots;
        std::string table;
        std::vector<std::pair<int, std::string>> keys;
        // The number of codes on the table's x line. They try a trail byte in the gap or past the
        // end and a lead byte just outside the range, and that line must hold no good code, or the
        // second warning would not appear.
        int passed_over;
    } cases[] = {
        {"-mk",
         3,
         23940,
         "BEGINDICTIONARY\na \x81\x40\nb \xFE\xFE\nc \x81\x80\nd \x82\x40\n"
         "x \x81\x7F\x81\xFF\x80\x40\xFF\x40\n",
         {{0, bytes("a\0\x81\x40", 4)},
          {23939, bytes("b\0\xFE\xFE", 4)},
          {63, bytes("c\0\x81\x80", 4)},
          {190, bytes("d\0\x82\x40", 4)}},
         4},
        {"-ms",
         4,
         18840,
         "BEGINDICTIONARY\na \x87\x40\nb \xFE\xFE\nc \x87\xA1\nd \xA4\x40\n"
         "x \x86\xFE\x87\x7F\x87\xA0\x87\xFF\n",
         {{0, bytes("a\0\x87\x40", 4)},
          {18839, bytes("b\0\xFE\xFE", 4)},
          {63, bytes("c\0\x87\xA1", 4)},
          {(0xA4 - 0x87) * 157, bytes("d\0\xA4\x40", 4)}},
         4},
    };
    for (const auto& c : cases) {
        // The slot count is given because these sets are larger than the GB one; '?' is the
        // wildkey a run without -w writes.
        DictionaryBytes want(c.base, 4, '?', c.slots);
        for (const auto& [slot, key] : c.keys) want.slot(slot, key);
        const RunResult r = tabulon({c.mode}, c.table);
        // Compared inside EXPECT_TRUE, so a failure prints the mode and not two binary strings of
        // up to 95 KB.
        EXPECT_TRUE(r.out == want.stored()) << c.mode;  // a slot holds its key and what its line left behind it
        EXPECT_EQ(r.err, "Warning: " + std::to_string(c.passed_over) +
                             " codes that are no characters of the set passed over, the first at line 5\r\n"
                             "Warning: 1 entry line gives no character, the first at line 5\r\n")
            << c.mode;
    }
}

// ETen codes 0xC6A1..0xC8FE would land on the slots of level-1 characters
// 0xC3E0..0xC67E; they must leave those keys alone.
TEST(TableCompiler, EtenKeepsLevelOneKeysAgainstGapCodes) {
    // The line with the gap codes comes second on purpose: a later line replaces a character's
    // key, so a wrong slot would show as "lose". Without a check for the gap, 0xC6A1 gives 5401 -
    // 408 = 4993 and 0xC8FE gives 5808 - 408 = 5400, exactly the slots of 0xC3E0 and 0xC67E.
    const RunResult r = tabulon({"-mb"}, "BEGINDICTIONARY\nkeep \xC3\xE0\xC6\x7E\nlose \xC6\xA1\xC8\xFE\n");
    DictionaryBytes want(2, 4);
    want.slot(4993, "keep");
    want.slot(5400, "keep");
    EXPECT_EQ(r.out, want.stored());
}

// An entry of 700 characters on one line, 1403 bytes without its line end, must be taken as a
// single line, and the line after it must still be read as an entry of its own.
TEST(TableCompiler, LongLineIsReadWhole) {
    std::string table = "BEGINDICTIONARY\npy ";
    for (int i = 0; i < 700; ++i) {
        // Gives the code of the character at slot i, so the line covers slots 0 to 699 in order.
        const auto pair = glyphora::gb_bytes(i);
        table += char(pair.lead);
        table += char(pair.trail);
    }
    table += "\nnext " + gb1 + "\n";
    ASSERT_GT(table.size(), 1400u);
    DictionaryBytes want(1, 4);
    // The fourth byte is 0xB0 in each slot, whatever the character's own lead byte is, because it
    // is copied from the start of the line, where the first code stands.
    for (int i = 0; i < 700; ++i) want.slot(i, bytes("py\0\xB0", 4));
    // Slot 1 was filled by the long line first. Finding "next" there shows that the following line
    // was read, and read later.
    want.slot(1, bytes("next", 4));
    EXPECT_EQ(tabulon({"-mg"}, table).out, want.stored());
}

// A table and how the run must end. The same struct serves runs that succeed close to a limit;
// those have code 0.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string table;
    std::string err;
    // In these cases 2 means a key that no white space ends before the line's text is over, and 1
    // a key, table or dictionary that is refused for another reason.
    int code;
};

TEST(TableCompiler, FailuresWriteNothing) {
    const FailureCase cases[] = {
        {"key to the end of the last line", {"-mg"}, "BEGINDICTIONARY\nab " + gb0 + "\nabc", "Error at line 2\r\n", 2},
        {"keyword as the last line without newline", {"-mg"}, "# x\nBEGINDICTIONARY", "Error at line 1\r\n", 2},
        {"error in the first line is line 0", {"-mg"}, "abc", "Error at line 0\r\n", 2},
        {"checked in the head section too", {"-mg"}, "\n\nhead", "Error at line 2\r\n", 2},
        {"key up to a NUL byte", {"-mg"}, bytes("BEGINDICTIONARY\nab\0 x\n", 22), "Error at line 1\r\n", 2},
        {"invalid escape", {"-mg"}, "BEGINDICTIONARY\n\n\\2 " + gb0 + "\n", "Error input keys at line: 2\r\n", 1},
        {"invalid escape in the preview",
         {"-mg"},
         "BEGINPREVIEW\na\\08 " + gb0 + "\n",
         "Error input keys at line: 1\r\n",
         1},
        {"escapes are not decoded in the head",
         {"-mg"},
         "\\2 x\n",
         "Warning: the dictionary holds no key and no preview record: the table has no BEGINPREVIEW or "
         "BEGINDICTIONARY line\r\n",
         0},
        {"a long line counts as one line",
         {"-mg"},
         "BEGINDICTIONARY\n" + std::string(600, 'k') + " x\n\\9 x\n",
         "Error input keys at line: 2\r\n",
         1},
        // A UTF-8 table: eight characters of three bytes cannot all be GB
        // or Big5 codes of a well-formed UTF-8 file; seven may be.
        {"a table in UTF-8",
         {"-mb"},
         "BEGINDICTIONARY\nab \xE5\xB7\xA5\xE6\x97\xA5\xE6\x9C\x88\xE6\x98\x8E\n"
         "cd \xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\n",
         "The table on standard input is UTF-8 text, no GB 2312 or Big5 table: bring it in with tabimport -f "
         "utf8\r\n",
         1},
        {"seven UTF-8 characters may be codes",
         {"-mb"},
         "BEGINDICTIONARY\nab \xE5\xB7\xA5\xE6\x97\xA5\xE6\x9C\x88\xE6\x98\x8E\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\n",
         "Warning: 5 codes that are no characters of the set passed over, the first at line 1\r\n",
         0},
        {"a key error before the UTF-8 test",
         {"-mg"},
         "BEGINDICTIONARY\nab \xE5\xB7\xA5\xE6\x97\xA5\xE6\x9C\x88\xE6\x98\x8E\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5"
         "\x9B\x9B\n\\9 x\n",
         "Error input keys at line: 2\r\n",
         1},
        {"a GB table is no UTF-8",
         {"-mg"},
         "BEGINDICTIONARY\nab " + gb0 + gb0 + gb0 + gb0 + gb0 + gb0 + gb0 + gb0 + gb0 + "\n",
         "",
         0},
    };
    for (const auto& c : cases) {
        const RunResult r = tabulon(c.args, c.table);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
        // A failed run must leave standard output empty, so that no partial dictionary can be
        // taken for a whole one. For the cases with code 0 the output is not compared.
        if (c.code != 0) {
            EXPECT_EQ(r.out, "") << c.name;
        }
    }
}

// Builds a preview section of a chosen length. A record takes the key width plus two bytes, so 47
// records are 282 bytes at width 4 and 416 records are 3328 bytes at width 6.
std::string preview_table(int records, const std::string& key = "k") {
    std::string table = "BEGINPREVIEW\n";
    // One character to a line makes one record; a second character would double the count the
    // callers rely on.
    for (int i = 0; i < records; ++i) table += key + " " + gb0 + "\n";
    return table;
}

// Bytes that the stored form would lose are refused, with nothing written.
TEST(TableCompiler, UnstorableDictionariesAreRefused) {
    const FailureCase cases[] = {
        {"wildkey 0x0D", {"-w\r"}, "", "Wildkey symbol 0x0D cannot be stored in a dictionary file\r\n", 1},
        {"wildkey 0x1A", {"-w\x1A"}, "", "Wildkey symbol 0x1A cannot be stored in a dictionary file\r\n", 1},
        {"preview_len 282 = 0x011A",
         {"-mg"},
         preview_table(47),
         "Preview section length 282 cannot be stored in a dictionary file; add or remove one preview entry\r\n",
         1},
        {"preview_len 3328 = 0x0D00",
         {"-k6"},
         preview_table(416),
         "Preview section length 3328 cannot be stored in a dictionary file; add or remove one preview entry\r\n",
         1},
        {"key with \\015",
         {"-mg"},
         "BEGINDICTIONARY\n\na\\015 " + gb0 + "\n",
         "Key at line 2 holds the byte 0x0D or 0x1A, which a dictionary file cannot store\r\n",
         1},
        {"preview key with \\032",
         {"-mg"},
         "BEGINPREVIEW\n\\032 " + gb0 + "\n",
         "Key at line 1 holds the byte 0x0D or 0x1A, which a dictionary file cannot store\r\n",
         1},
        {"the earliest bad line is named",
         {"-mg"},
         "BEGINDICTIONARY\nx\\032 " + gb1 + "\nx\\015 " + gb0 + "\n",
         "Key at line 1 holds the byte 0x0D or 0x1A, which a dictionary file cannot store\r\n",
         1},
    };
    for (const auto& c : cases) {
        const RunResult r = tabulon(c.args, c.table);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
        // Checked without a condition, unlike in the test above, since each case here has to fail.
        EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(TableCompiler, StorableCornersStillCompile) {
    // 46 and 48 records avoid the 0x1A of 47; a bad key that a later line
    // replaces, or that places no character, never reaches the file.
    EXPECT_EQ(tabulon({"-mg"}, preview_table(46)).code, 0);
    // 46 records are 276 bytes, 0x0114, and 48 are 288, 0x0120; neither length holds a byte that
    // cannot be stored.
    EXPECT_EQ(tabulon({"-mg"}, preview_table(48)).code, 0);
    // The key with 0x0D takes slot 0 until "ok" replaces it, and the key with 0x1A has only
    // 0xA1A1, which has no slot. A test of keys as they are read would refuse this table, so the
    // test has to wait until it is known which keys remain.
    const RunResult r = tabulon({"-mg"}, "BEGINDICTIONARY\nx\\015 " + gb0 + "\nok " + gb0 + "\ny\\032 \xA1\xA1\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              "Warning: 1 code that is no character of the set passed over, the first at line 3\r\n"
              "Warning: 1 entry line gives no character, the first at line 3\r\n");
    // \012 is a 0x0A, which the stored form keeps as 0x0D 0x0A.
    const RunResult nl = tabulon({"-mg"}, "BEGINDICTIONARY\n\\012 " + gb0 + "\n");
    DictionaryBytes want(1, 4);
    // The escape is decoded in place: 0x0A and its NUL cover the backslash and the '0', and the
    // old '1' and '2' stay. The literal is split because "\012" written in one piece would be a
    // single octal escape.
    want.slot(0, bytes("\n\0"
                       "12",
                       4));
    // The expected bytes go through stored() too, which writes the 0x0A as two bytes, so the file
    // is longer than its slots add up to.
    EXPECT_EQ(nl.out, want.stored());
}

// The length field has two bytes, so a preview section ends at 65535 bytes at most and only whole
// records go in. At width 4, 10922 records are 65532 bytes, and one more would make 65538.
TEST(TableCompiler, PreviewCapDropsAndWarns) {
    const RunResult full = tabulon({"-mg"}, preview_table(10922));
    EXPECT_EQ(full.code, 0);
    // Preview records alone are enough to keep the warning about an empty dictionary away, and a
    // section filled to its last possible record is no overflow.
    EXPECT_EQ(full.err, "");
    const RunResult over = tabulon({"-mg"}, preview_table(10925));
    EXPECT_EQ(over.code, 0);
    EXPECT_EQ(over.err, "Warning: preview section full, 3 preview records dropped\r\n");
    // The records dropped are the last three and leave no trace: header, slots and preview equal
    // those of the table that just fits.
    EXPECT_EQ(over.out, full.out);
    EXPECT_EQ(std::uint8_t(over.out[3]), 0xFF);
    EXPECT_EQ(std::uint8_t(over.out[4]), 0xFC);  // 65532 bytes
    // Width 6: 8191 records make exactly 65528 bytes; the next is dropped.
    const RunResult six = tabulon({"-k6"}, preview_table(8192));
    // 8192 records of eight bytes would be 65536, one byte more than the field can say. The
    // warning also has a singular form.
    EXPECT_EQ(six.err, "Warning: preview section full, 1 preview record dropped\r\n");
    EXPECT_EQ(std::uint8_t(six.out[3]) * 256 + std::uint8_t(six.out[4]), 65528);
}

}  // namespace

namespace {

// What a table compiles with is said once for each kind: codes that are
// no characters of the set, and entry lines that give no character. The
// dictionary is still written, and the run ends with 0; a run that fails
// says only its error.
TEST(TableCompiler, WarningsForWhatIsPassedOver) {
    // Lines 1 (preview) and 4 give no character; 0xA1A1, 0xF8A1 (no slot)
    // and 0xA1A2 are passed over.
    const std::string codes = "Warning: 3 codes that are no characters of the set passed over, the first at line 1\r\n";
    // The q line is not counted although it holds 0xF8A1, because its other code got a slot. That
    // is why three codes go with only two lines. Both sections share one count, and the first line
    // named may lie in the preview.
    const std::string lines = "Warning: 2 entry lines give no character, the first at line 1\r\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string table;
        std::string err;
    } cases[] = {
        {"symbols and codes past the set, in both sections",
         {"-mg"},
         "BEGINPREVIEW\np \xA1\xA1\nBEGINDICTIONARY\nq " + gb0 + "\xF8\xA1\nr \xA1\xA2\n",
         codes + lines},
        {"ASCII pairs are not codes", {"-mg"}, "BEGINDICTIONARY\nq xy" + gb0 + "\n", ""},
        {"an entry without characters",
         {"-mg"},
         "BEGINDICTIONARY\nq " + gb0 + "\n\nr\t\n#c\ns \n",
         "Warning: 2 entry lines give no character, the first at line 3\r\n"},
        {"HK codes from 0xF77F have no slot",
         {"-mh"},
         "BEGINDICTIONARY\nq \xF7\x7F\xA4\x40\n",
         "Warning: 1 code that is no character of the set passed over, the first at line 1\r\n"},
        {"a key cut to the width may hold 0x0D behind it",
         {"-mg", "-k4"},
         "BEGINDICTIONARY\nabcd\\015 \xB0\xA1\n",
         "Warning: 1 key longer than the key width 4 cut, the first at line 1\r\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = tabulon(c.args, c.table);
        EXPECT_EQ(r.err, c.err) << c.name;
        // Warnings leave the exit code at 0, so a caller that looks only at the code does not
        // learn of them.
        EXPECT_EQ(r.code, 0) << c.name;
        EXPECT_FALSE(r.out.empty()) << c.name;
    }
    // The key is cut to its width, and the rest of it never reaches the file.
    DictionaryBytes cut(1, 4);
    // The key decodes to "abcd" and 0x0D. The first four bytes fill the slot, so the 0x0D falls
    // outside it and the test for bytes that cannot be stored does not refuse the key.
    cut.slot(0, "abcd");
    EXPECT_EQ(tabulon({"-mg", "-k4"}, "BEGINDICTIONARY\nabcd\\015 \xB0\xA1\n").out, cut.stored());
    // Records dropped at a full preview section still count as given.
    const RunResult full = tabulon({"-mg"}, preview_table(10923));
    // No warning about lines without a character joins this one, though the last line's record was
    // not written.
    EXPECT_EQ(full.err, "Warning: preview section full, 1 preview record dropped\r\n");
    // A failed run says only its error.
    const RunResult failed = run_child(TABULON_PATH, {"-mg"}, "BEGINDICTIONARY\nr \xA1\xA2\n", {}, "/dev/full");
    EXPECT_EQ(failed.err, "Write error on standard output: No space left on device\r\n");
    EXPECT_EQ(failed.code, 1);
}

}  // namespace
