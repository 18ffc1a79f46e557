// SPDX-License-Identifier: GPL-3.0-or-later
// Dictionaries that are damaged or of unusual widths.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/lexitor/lexitor_test_support.h"

namespace {

// Writes dictionary files byte by byte, runs lexitor on them and checks its messages, exit codes
// and output. Files are either built whole with DictionaryBytes or cut short with substr, so the
// expected result follows from which bytes are left. HZINPUTDIR points the program at the
// temporary directory, which keeps that path out of the expected messages. The last test needs no
// dictionary and checks a failing standard output instead.
TEST(DamagedDictionary, RefusedOrWarned) {
    const std::string dir = temp_dir();
    // A 16-byte header and 6768 slots of 4 bytes, 27088 in all. The cases below cut or alter
    // copies of it.
    const std::string whole = DictionaryBytes(1, 4, '?', 6768).bytes;
    const struct {
        const char* name;
        std::string bytes;  // as stored
        std::string err;
        // 0 goes with a warning or with no message at all, 1 with a file that is refused, and 3
        // with a slot width of 0.
        int code;
    } cases[] = {
        {"empty file", "", "Known only GB and BIG5 mode\r\nThe dictionary d.dic is empty\r\n", 1},
        {"base 5", DictionaryBytes(5, 4, '?', 6768).bytes, "Known only GB and BIG5 mode\r\n", 1},
        // What the file is, where it is none of the dictionaries.
        {"an input table", "# Wubi keys\nBEGINDICTIONARY\naa \xB0\xA1\n",
         "Known only GB and BIG5 mode\r\nd.dic is an input table, not a dictionary: compile it with tabulon "
         "first\r\n",
         1},
        {"a table without comments", "BEGINDICTIONARY\naa \xB0\xA1\n",
         "Known only GB and BIG5 mode\r\nd.dic is an input table, not a dictionary: compile it with tabulon "
         "first\r\n",
         1},
        {"text", "Hello, world.\n", "Known only GB and BIG5 mode\r\nd.dic is text, not a dictionary\r\n", 1},
        {"base 0", DictionaryBytes(0, 4, '?', 6768).bytes, "Known only GB and BIG5 mode\r\n", 1},
        {"a 0x1A in the header ends the file there", std::string("\x01\x04\x1A", 3) + whole.substr(3),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"width 0", DictionaryBytes(1, 0, '?', 0).bytes, "Unable to alloc memory for dictionary.\r\n", 3},
        {"header only", whole.substr(0, 16),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"cut in the middle of a slot", whole.substr(0, 16 + 4 * 100 + 2),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"Big5 cut between the tables", DictionaryBytes(2, 4, '?', 5401).bytes,
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"preview promised but absent",
         [&] {
             std::string d = whole;
             // Makes the header ask for preview bytes that were never appended. Only the copy
             // changes, so the "whole" case still stores the original bytes.
             d[3] = 0x7F;
             return d;
         }(),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"whole", whole, "", 0},
    };
    for (const auto& c : cases) {
        write_file(dir + "/d.dic", c.bytes);
        // A lone ESC asks for a preview scan, "?" and "ab" for scans of the keys, so a file
        // accepted with a warning must also get through both kinds to exit with 0. The output
        // itself is not compared.
        const RunResult r = lexitor({"-id.dic", "-ow"}, "\x1B\n? ab\n", {"HZINPUTDIR=" + dir});
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
    }
}

TEST(DamagedDictionary, TruncatedSlotsReadAsZero) {
    const std::string dir = temp_dir();
    DictionaryBytes d(1, 4);
    // Uncut, both keys would answer "abc". After the cut slot 1 reads as "ab" and two NULs, so
    // only slot 0 does, while "ab" still finds both.
    d.slot(0, "abcd").slot(1, "abce");
    write_file(dir + "/t.dic", d.bytes.substr(0, 16 + 4 + 2));  // slot 1 holds "ab" only
    const RunResult r = lexitor({"-it.dic", "-og"}, "abc ab\n", {"HZINPUTDIR=" + dir});
    EXPECT_EQ(r.out, "abc" + gb(0) + " ab" + gb(1) + " " + gb(0) + " \r\n");  // the shorter key first
    EXPECT_EQ(r.code, 0);
}

// Widths outside what the compiler writes are read at their own width.
TEST(DamagedDictionary, WideKeys) {
    const std::string dir = temp_dir();
    const std::string long_key(200, 'q');
    write_file(dir + "/w255.dic", DictionaryBytes(1, 255).slot(6767, long_key).slot(6766, long_key + "r").bytes);
    // A full slot at offset 7692 * 9 of level 2.
    write_file(dir + "/w9.dic", DictionaryBytes(2, 9).slot(13093, "abcdefghi").slot(5401, "abcdefgh").bytes);
    write_file(dir + "/w1.dic", DictionaryBytes(1, 1).slot(5, "x").bytes);
    const Env env{"HZINPUTDIR=" + dir};

    // The echoed token alone is 200 bytes, past the 67-byte break, so each character ends its own
    // output line. Slot 6767 comes before 6766 because the order is that of the keys, not of the
    // slots.
    EXPECT_EQ(lexitor({"-iw255.dic", "-og"}, long_key + "\n", env).out,
              long_key + gb(6767) + " \r\n" + gb(6766) + " \r\n");
    EXPECT_EQ(lexitor({"-iw255.dic", "-og"}, long_key + "rr\n", env).out, "");
    // Slot 13093 is number 7692 of level 2, at offset 69228. That does not fit in 16 bits, so a
    // narrower offset would read another slot and miss 0xF9FE. Its nine letters fill the field and
    // leave no NUL to end the key.
    EXPECT_EQ(lexitor({"-iw9.dic", "-ob"}, "abcdefghi abcdefgh\n", env).out,
              "abcdefghi\xF9\xFE abcdefgh\xC9\x40 \xF9\xFE \r\n");
    EXPECT_EQ(lexitor({"-iw9.dic", "-ow"}, "abcdefgh??\n", env).out,
              "abcdefgh??\xC9\x40"
              "abcdefgh \xF9\xFE"
              "abcdefghi \r\n");  // past the field: NUL
    EXPECT_EQ(lexitor({"-iw1.dic", "-ow"}, "x x?\n", env).out, "x" + gb(5) + "x x?" + gb(5) + "x \r\n");
    // A literal second byte lies past the one-byte field and cannot match, unlike the symbol in
    // "x?" above.
    EXPECT_EQ(lexitor({"-iw1.dic", "-og"}, "xx\n", env).out, "");
}

TEST(DamagedDictionary, DirectoryIsNotADictionary) {
    const std::string dir = temp_dir();
    // No environment is passed, so the path is looked for as given and the message says that
    // HZINPUTDIR is not set.
    const RunResult r = lexitor({"-i" + dir, "-og"}, "");
    EXPECT_EQ(r.err, "Unable to open file: " + dir + "\r\nLooked for as " + dir +
                         " (Is a directory); HZINPUTDIR is not set\r\n");
    EXPECT_EQ(r.code, 1);
}

TEST(LexitorProcess, WriteFailureIsAFailure) {
    // On Linux each write to /dev/full fails with "No space left on device". The output is only 9
    // bytes, so with buffering the error may not show before the final flush, and the exit code
    // has to cover that too.
    const RunResult r = run_child(LEXITOR_PATH, {"-iq", "-og"}, "1601\n", {}, "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Write error on standard output: No space left on device\r\n");
    // The same run with a working output shows that the failure above comes from the destination
    // and not from the input.
    const RunResult ok = run_child(LEXITOR_PATH, {"-iq", "-og"}, "1601\n");
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "1601" + gb(0) + " \r\n");
}

}  // namespace
