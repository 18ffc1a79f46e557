// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/phrasor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/char_codes.h"
#include "phrasor/header.h"
#include "phrasor/options.h"
#include "tabulon/tabulon.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

namespace {

// The tests drive phrasor as a whole: a dictionary built by tabulon is stored as wubi.dic in a
// temporary directory, text goes in on standard input, and output, messages and exit code are
// compared byte for byte. The dictionary must exist before a run, so the fixture builds it once
// for its tests, and tests that need another table make a directory of their own. HZINPUTDIR leads
// phrasor to the dictionary, and SOURCE_DATE_EPOCH=0 fixes the date, which is why this header can
// be a constant. Line numbers in messages count from 0. Exit code 0 covers warnings too, 1 stands
// for startup and write failures, and 3 for unacceptable text.
const std::string header_c =
    "# Wu Bi Phrases created by phrasor 1.0 (Glyphora developers)\r\n# Thu Jan 01 00:00:00 1970\r\n";

// wubi.dic with keys abcd, efgh, ijkl, mnop, qrst for characters 0..4, the
// one-letter key x for 5, ab for 6, and no key for 7.
class Phrasor : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests share one
    // dictionary and must not change it. Tests that need other keys write to a fresh temp_dir()
    // instead.
    static void SetUpTestSuite() {
        dir() = temp_dir();
        const RunResult r =
            run_in_process(glyphora::tabulon::run_tabulon, {"-mg"},
                           "BEGINDICTIONARY\nabcd " + gb(0) + "\nefgh " + gb(1) + "\nijkl " + gb(2) + "\nmnop " +
                               gb(3) + "\nqrst " + gb(4) + "\nx " + gb(5) + "\nab " + gb(6) + "\n");
        write_file(dir() + "/wubi.dic", r.out);
    }
    // The string is a function-local static, made on first use and returned by reference, so
    // SetUpTestSuite can assign to it and run() reads the same path later.
    static std::string& dir() {
        static std::string d;
        return d;
    }
    // A test that passes no arguments gets the -c style, whose header lines begin with '#'. The
    // fixed epoch is what lets the result be compared with header_c.
    static RunResult run(const std::string& input, const std::vector<std::string>& args = {"-c"}) {
        return run_in_process(glyphora::phrasor::run_phrasor, args, input,
                              {"HZINPUTDIR=" + dir(), "SOURCE_DATE_EPOCH=0"});
    }
};

// One input and what a successful run makes of it. PhraseLines and NoHalfMadeCodes share the type.
struct EncodeCase {
    const char* name;
    std::string input;
    std::string phrases;  // the lines after the header, as written
    // PhraseLines holds the whole of standard error here. NoHalfMadeCodes holds just the "at line
    // N" part and builds the rest of the message around it.
    std::string err;
};

// The code has four letters, taken by phrase length. With keys abcd, efgh, ijkl, mnop and qrst,
// two characters give two letters each (ab+ef), three give one, one and two (a+e+ij), four give
// one each (a+e+i+m), and a longer phrase takes the first three and the last (a+e+i+q).
TEST_F(Phrasor, PhraseLines) {
    const std::string g0 = gb(0), g1 = gb(1), g2 = gb(2), g3 = gb(3), g4 = gb(4);
    // A phrase is an unbroken run of at least two characters, and any other byte ends it. '#' and
    // '*' do more: they drop the rest of the line, so in the comment cases g2+g3 after '#' never
    // appears, though it has a code. A NUL also ends the line, which leaves g0 alone and so writes
    // nothing.
    const EncodeCase cases[] = {
        {"empty input", "", "", ""},
        {"two characters", g0 + g1 + "\n", "abef\t" + g0 + g1 + "\r\n", ""},
        {"three", g0 + g1 + g2 + "\n", "aeij\t" + g0 + g1 + g2 + "\r\n", ""},
        {"four", g0 + g1 + g2 + g3 + "\n", "aeim\t" + g0 + g1 + g2 + g3 + "\r\n", ""},
        {"five: first three and the last", g0 + g1 + g2 + g3 + g4 + "\n", "aeiq\t" + g0 + g1 + g2 + g3 + g4 + "\r\n",
         ""},
        {"separators: space, digit 0, letter, GB symbol",
         g0 + g1 + " " + g1 + g0 + "0" + g2 + g3 + "z" + g3 + g2 + "\xA1\xA3" + g4 + g0 + "\n",
         "abef\t" + g0 + g1 + "\r\nefab\t" + g1 + g0 + "\r\nijmn\t" + g2 + g3 + "\r\nmnij\t" + g3 + g2 + "\r\nqrab\t" +
             g4 + g0 + "\r\n",
         ""},
        {"comment characters directly after a phrase", g0 + g1 + "#" + g2 + g3 + "\n" + g2 + g3 + "*" + g0 + g1 + "\n",
         "abef\t" + g0 + g1 + "\r\nijmn\t" + g2 + g3 + "\r\n", ""},
        {"comment characters at the start", "# " + g0 + g1 + "\n*" + g0 + g1 + "\n", "", ""},
        {"single characters write nothing", "a" + g0 + "b\xA1\xA1" + g1 + "\xA1\xA2\n", "", ""},
        {"lone F8A1 is ignored", "x\xF8\xA1y\n", "", ""},
        {"trail 0xFF is accepted (index 94 has no key here)", "\xB0\xFF" + g0 + "\n", "",
         "Warning: no complete Wubi code for the phrase at line 0; not written\r\n"},
        {"a symbol byte as the last byte is not echoed", g0 + g1 + "\xA1", "abef\t" + g0 + g1 + "\r\n", ""},
        {"the last byte of the line as stop byte", g0 + g1 + "z", "abef\t" + g0 + g1 + "\r\n", ""},
        {"a NUL ends the line", g0 + std::string(1, '\0') + g1 + "\n", "", ""},
        {"input CR LF", g0 + g1 + "\r\n", "abef\t" + g0 + g1 + "\r\n", ""},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.input);
        // The header is part of the expected output in each case, so empty input still has to give
        // the two header lines.
        EXPECT_EQ(r.out, header_c + c.phrases) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        // A phrase without a code is a warning and leaves the exit code at 0.
        EXPECT_EQ(r.code, 0) << c.name;
    }
}

// The trail byte counts from 0xA1, so 0xB0 0xFF gives 0xFF - 0xA1 = 94, one past the 94 positions
// of the row and thus the index of the next row's first character. The key uvwx stored for gb(94)
// is therefore found, and uv+ab makes the code.
TEST_F(Phrasor, TrailFFIsIndex94) {
    // Index 94 has no key in the test table, so give the case its own table.
    const std::string d = temp_dir();
    const RunResult t = run_in_process(glyphora::tabulon::run_tabulon, {"-mg"},
                                       "BEGINDICTIONARY\nuvwx " + gb(94) + "\nabcd " + gb(0) + "\n");
    write_file(d + "/wubi.dic", t.out);
    // The -n style is used here, so the header lines begin with '*' in place of '#'.
    const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, {"-n"}, "\xB0\xFF" + gb(0) + "\n",
                                       {"HZINPUTDIR=" + d, "SOURCE_DATE_EPOCH=0"});
    EXPECT_EQ(r.out,
              "* Wu Bi Phrases created by phrasor 1.0 (Glyphora developers)\r\n* Thu Jan 01 00:00:00 1970\r\n"
              "uvab\t\xB0\xFF" +
                  gb(0) + "\r\n");
}

// A key too short for the letters the rule takes: the phrase is not written.
TEST_F(Phrasor, NoHalfMadeCodes) {
    const std::string g0 = gb(0), g1 = gb(1), g5 = gb(5), g6 = gb(6), g7 = gb(7);
    // g5 has the key x, g6 has ab and g7 has none. What counts is the letters the rule takes from
    // a character, not the length of its key: g5 does as the first of three, where one letter is
    // taken, but fails as the third, where two are. In a phrase of five the fourth character gives
    // no letter, so g7 does no harm there, yet as the last one it stops the phrase.
    const EncodeCase cases[] = {
        {"two: one-letter key", g0 + g5 + "\n", "", "at line 0"},
        {"two: empty key", g7 + g0 + "\n", "", "at line 0"},
        {"two: two letters are enough", g6 + g0 + "\n", "abab\t" + g6 + g0 + "\r\n", ""},
        {"three: one letter is enough for the first two", g5 + g5 + g0 + "\n", "xxab\t" + g5 + g5 + g0 + "\r\n", ""},
        {"three: the third needs two", g0 + g0 + g5 + "\n", "", "at line 0"},
        {"four: one letter each", g5 + g5 + g5 + g5 + "\n", "xxxx\t" + g5 + g5 + g5 + g5 + "\r\n", ""},
        {"five: an empty key that does not contribute", g0 + g1 + g0 + g7 + g1 + "\n",
         "aeae\t" + g0 + g1 + g0 + g7 + g1 + "\r\n", ""},
        {"five: the empty last key", g0 + g1 + g0 + g1 + g7 + "\n", "", "at line 0"},
        {"the run goes on", "\n" + g7 + g7 + "\n" + g0 + g1 + "\n", "abef\t" + g0 + g1 + "\r\n", "at line 1"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.input);
        EXPECT_EQ(r.out, header_c + c.phrases) << c.name;
        EXPECT_EQ(r.code, 0) << c.name;
        // An empty err means that nothing at all may appear on standard error. Without this branch
        // the message built below would be expected for good phrases too.
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_EQ(r.err, "Warning: no complete Wubi code for the phrase " + c.err + "; not written\r\n") << c.name;
        }
    }
}

// Warnings are written a block at a time, each one of many, in the order
// they arise, and all of them before a fatal message.
TEST_F(Phrasor, WarningsKeepTheirOrder) {
    const std::string g0 = gb(0), g7 = gb(7);
    std::string input, warnings;
    // Each line holds two characters without a key and so gives one warning. At about 70 bytes
    // each, the 5000 warnings come to more than 360,000 bytes, so a block written twice, lost or
    // out of order would show in the comparison.
    for (int line = 0; line < 5000; ++line) {
        input += g7 + g7 + "\n";
        warnings +=
            "Warning: no complete Wubi code for the phrase at line " + std::to_string(line) + "; not written\r\n";
    }
    const RunResult fine = run(input);
    EXPECT_EQ(fine.err, warnings);
    EXPECT_EQ(fine.code, 0);
    // The added line is number 5000, since the lines before it are 0 to 4999. Its lead byte 0xB0
    // is followed by the newline, which is no trail byte, so the run stops while warnings may
    // still be waiting to be written. They have to come out ahead of the error.
    const RunResult fatal = run(input + g0 + "\xB0\n");
    EXPECT_EQ(fatal.err, warnings + "Error Unacceptable HZ code at line 5000\r\n");
    EXPECT_EQ(fatal.code, 3);
}

// Inside a phrase a bad character is fatal, while PhraseLines shows the same F8 A1 ignored when it
// stands alone. With 94 positions a row from 0xB0 0xA1, F8 A1 gives 72 * 94 = 6768 and F7 FF gives
// 71 * 94 + 94 = 6768, one past the last slot 6767. B0 FF stays inside the table at 94 and is
// accepted.
TEST_F(Phrasor, UnacceptableCharacters) {
    const std::string g0 = gb(0), g1 = gb(1);
    const struct {
        const char* name;
        std::string input;
        std::string phrases;
        int line;
    } cases[] = {
        {"lead byte before the newline", g0 + "\xB0\n", "", 0},
        {"lead byte at the very end", g0 + g1 + "\n" + g0 + "\xC0", "abef\t" + g0 + g1 + "\r\n", 1},
        {"lead followed by a low trail", "\n\n" + g0 + "\xB0\x41\n", "", 2},
        {"F8A1 inside a phrase", g0 + "\xF8\xA1\n", "", 0},
        {"F7FF inside a phrase", "\xF7\xFF" + g0 + "\n", "", 0},
        {"a long line counts as one", std::string(600, 'a') + "\n" + g0 + "\xB0", "", 1},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.input);
        EXPECT_EQ(r.out, header_c + c.phrases) << c.name;
        EXPECT_EQ(r.err, "Error Unacceptable HZ code at line " + std::to_string(c.line) + "\r\n") << c.name;
        EXPECT_EQ(r.code, 3) << c.name;
    }
}

TEST_F(Phrasor, LongLineIsWhole) {
    // 127 characters and a space, then a phrase that a 254-byte cut would split.
    std::string line;
    // 127 characters of two bytes fill exactly 254 bytes, so the space is byte 254 and the second
    // phrase starts at byte 255.
    for (int i = 0; i < 127; ++i) line += gb(0);
    line += " " + gb(0) + gb(1) + "\n";
    const RunResult r = run(line);
    EXPECT_EQ(r.code, 0);
    // The first phrase comes back whole, and its code takes the first letter of characters one,
    // two, three and 127, all of them a.
    EXPECT_EQ(r.out, header_c + "aaaa\t" + line.substr(0, 254) + "\r\nabef\t" + gb(0) + gb(1) + "\r\n");
}

// The checks run in a fixed order: the first argument, then opening the dictionary, then its set,
// then the text. The bad-argument cases point at a Big5 dictionary on purpose: they expect the
// usage text without the complaint about GB format, which shows that the dictionary was not judged
// yet.
TEST(PhrasorStartup, FailuresInOrder) {
    const std::string usage = crlf(glyphora::phrasor::usage_text());
    const std::string no_dir = temp_dir();
    // Builds the second line of the message for a dictionary that is not found. The current
    // directory is tried first and HZINPUTDIR after it, so these cases need a working directory
    // without a wubi.dic.
    const auto not_found = [](const std::string& dir) {
        return "Looked for in the current directory as wubi.dic (No such file or directory)" +
               (dir.empty() ? std::string("; HZINPUTDIR is not set")
                            : ", then in HZINPUTDIR as " + dir + "/wubi.dic (No such file or directory)") +
               "\r\n";
    };
    const std::string big5 = temp_dir();
    write_file(big5 + "/wubi.dic", run_in_process(glyphora::tabulon::run_tabulon, {"-mb"}, "").out);
    // A GBK dictionary: GB 2312's codes and more, but not a GB 2312 one.
    const std::string gbk = temp_dir();
    write_file(gbk + "/wubi.dic", run_in_process(glyphora::tabulon::run_tabulon, {"-mk"}, "").out);
    const std::string short_file = temp_dir();
    // The first byte alone passes the format check. The other bytes read as zero, so the run goes
    // on with a warning and ends with 0, whereas the empty file below has no such byte and is
    // refused.
    write_file(short_file + "/wubi.dic", std::string(1, '\x01'));  // base 1, but short
    const std::string tiny = temp_dir();
    write_file(tiny + "/wubi.dic", "");
    const struct {
        std::vector<std::string> args;
        std::string dir;
        std::string err;
        int code;
    } cases[] = {
        {{}, big5, usage, 1},
        {{"-x"}, big5, "Bad argument '-x': the first argument is -c or -n\r\n" + usage, 1},
        {{"-"}, big5, "Bad argument '-': the first argument is -c or -n\r\n" + usage, 1},
        // Only the first argument counts.
        {{"-x", "-c"}, big5, "Bad argument '-x': the first argument is -c or -n\r\n" + usage, 1},
        {{"-c"}, "", "Unable to open file : wubi.dic\r\n" + not_found(""), 1},
        {{"-n"}, no_dir, "Unable to open file : wubi.dic\r\n" + not_found(no_dir), 1},
        {{"-c"}, big5, "The dictionary is not GB format!\r\n", 1},
        {{"-c", "-u"}, gbk, "The dictionary is not GB format!\r\n", 1},
        {{"-cx"},
         tiny,
         "Warning: '-cx' is read as -c; the rest, 'x', is ignored\r\nThe dictionary is not GB format!\r\n",
         1},
        // The text comes on standard input: a file name is not read.
        {{"-c", "text.txt"},
         tiny,
         "Warning: 'text.txt' is not read: phrasor reads the text on standard input (phrasor -c < text.txt)\r\n"
         "The dictionary is not GB format!\r\n",
         1},
        {{"-cu"},
         tiny,
         "Warning: '-cu' is read as -c; the rest, 'u', is ignored (give each option as an argument of its own: -c "
         "-u)\r\nThe dictionary is not GB format!\r\n",
         1},
        {{"-c"},
         short_file,
         "Warning: dictionary wubi.dic is shorter than its header says; the missing bytes read as zero\r\n",
         0},
    };
    for (const auto& c : cases) {
        Env env{"SOURCE_DATE_EPOCH=0"};
        // An empty dir leaves the variable out altogether, which is what the "HZINPUTDIR is not
        // set" message needs. An empty value would be a different case.
        if (!c.dir.empty()) env.push_back("HZINPUTDIR=" + c.dir);
        const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, c.args, "", env);
        EXPECT_EQ(r.err, c.err) << c.dir;
        EXPECT_EQ(r.code, c.code) << c.dir;
        // A startup failure must come before the header is written, so standard output stays
        // empty. The short dictionary is the one case that succeeds and is exempt.
        if (c.code != 0) {
            EXPECT_EQ(r.out, "") << c.dir;
        }
    }
}

TEST(PhrasorHeader, BothStylesAndDates) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 93 and 0 are January 1993. The day, hour,
    // minute and second have one digit to show that they are padded with zeros.
    t.tm_year = 93;
    t.tm_mon = 0;
    t.tm_mday = 4;
    t.tm_wday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(glyphora::phrasor::format_date(t), "Mon Jan 04 09:05:03 1993");
    // header_lines ends its lines in a bare LF, while the program's own output has CR LF, as in
    // header_c.
    EXPECT_EQ(glyphora::phrasor::header_lines(glyphora::phrasor::Style::njstar, t),
              "* Wu Bi Phrases created by phrasor 1.0 (Glyphora developers)\n* Mon Jan 04 09:05:03 1993\n");
    const struct {
        const char* epoch;
        const char* date;
    } epochs[] = {
        {"SOURCE_DATE_EPOCH=0", "Thu Jan 01 00:00:00 1970"},
        {"SOURCE_DATE_EPOCH=1703254210", "Fri Dec 22 14:10:10 2023"},
        {"SOURCE_DATE_EPOCH=951782400", "Tue Feb 29 00:00:00 2000"},
    };
    for (const auto& e : epochs) {
        // header_time takes an environment in the form of envp, an array of "NAME=value" strings
        // closed by a null pointer.
        const char* env[] = {e.epoch, nullptr};
        // Starts as true so that the check below proves header_time clears the flag itself.
        bool bad = true;
        EXPECT_EQ(glyphora::phrasor::format_date(glyphora::phrasor::header_time(env, bad)), e.date) << e.epoch;
        EXPECT_FALSE(bad) << e.epoch;
    }
    // Not a decimal number: the current time, which is not 1970; a warning
    // unless the variable is empty (or unset).
    const struct {
        const char* entry;
        // Says whether the value deserves a warning. An empty or absent variable is a normal way
        // to ask for the current time, while 12x, -5 and a number of 15 digits are taken as
        // mistakes.
        bool warned;
    } others[] = {{"SOURCE_DATE_EPOCH=", false},
                  {"OTHER=1", false},
                  {"SOURCE_DATE_EPOCH=12x", true},
                  {"SOURCE_DATE_EPOCH=-5", true},
                  {"SOURCE_DATE_EPOCH=999999999999999", true}};
    const std::string dir = temp_dir();
    write_file(dir + "/wubi.dic", run_in_process(glyphora::tabulon::run_tabulon, {"-mg"}, "").out);
    for (const auto& o : others) {
        const char* env[] = {o.entry, nullptr};
        // Set to the opposite of what is expected, so the test fails if header_time leaves the
        // flag alone.
        bool bad = !o.warned;
        // The current time cannot be compared exactly, so a year after 2000 tells it from the 1970
        // of an epoch read as 0.
        EXPECT_GT(glyphora::phrasor::header_time(env, bad).tm_year, 100) << o.entry;
        EXPECT_EQ(bad, o.warned) << o.entry;
        // The same entry goes through the whole program, to show that the flag becomes a warning
        // and leaves the exit code at 0.
        const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, {"-c"}, "", {o.entry, "HZINPUTDIR=" + dir});
        EXPECT_EQ(r.code, 0) << o.entry;
        EXPECT_EQ(r.err,
                  o.warned ? "Warning: SOURCE_DATE_EPOCH is not a number of seconds; the current time is used\r\n" : "")
            << o.entry;
    }
}

TEST_F(Phrasor, FirstArgumentWithoutDashIsCxterm) {
    // The first argument has no dash and so does not select a style. The header lines still begin
    // with '#', as with -c.
    const RunResult r = run(gb(0) + gb(1) + "\n", {"cizu"});
    EXPECT_EQ(r.out, header_c + "abef\t" + gb(0) + gb(1) + "\r\n");
    EXPECT_EQ(r.code, 0);
}

TEST_F(Phrasor, OtherKeyWidths) {
    // Width 8: keys longer than 4 are cut to their first 4 bytes; width 2
    // keeps two letters; the file is read at its own width.
    for (const auto& [width, code] :
         std::vector<std::pair<std::string, std::string>>{{"-k8", "abef"}, {"-k4", "abef"}}) {
        const std::string d = temp_dir();
        // The seven-letter keys are longer than a width of 4 can store and fit in a width of 8.
        // Both dictionaries have to give the same code, e+a+ef for characters 1, 0, 1.
        const RunResult t = run_in_process(glyphora::tabulon::run_tabulon, {"-mg", width},
                                           "BEGINDICTIONARY\nabcdxyz " + gb(0) + "\nefghxyz " + gb(1) + "\n");
        write_file(d + "/wubi.dic", t.out);
        const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, {"-c"}, gb(1) + gb(0) + gb(1) + "\n",
                                           {"HZINPUTDIR=" + d, "SOURCE_DATE_EPOCH=0"});
        EXPECT_EQ(r.out, header_c + "eaef\t" + gb(1) + gb(0) + gb(1) + "\r\n") << width;
    }
    // Built by hand: a header of 16 bytes, then 6768 slots of two bytes. Byte 0 is the base, 1 for
    // GB, and byte 1 the key width.
    std::string narrow(16 + 6768 * 2, '\0');
    narrow[0] = 1;
    narrow[1] = 2;
    narrow.replace(16, 4, "abcd");  // slot 0 "ab", slot 1 "cd"
    const std::string d = temp_dir();
    write_file(d + "/wubi.dic", narrow);
    const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, {"-c"}, gb(0) + gb(1) + "\n",
                                       {"HZINPUTDIR=" + d, "SOURCE_DATE_EPOCH=0"});
    // Read at width 2, the slots give ab+cd. Read at width 4, slot 0 would swallow all four
    // letters and slot 1 would be empty, so the phrase would have no code.
    EXPECT_EQ(r.out, header_c + "abcd\t" + gb(0) + gb(1) + "\r\n");
}

// Width 0: no slot holds a key, so no phrase gets a code.
TEST_F(Phrasor, KeyWidthZero) {
    const std::string d = temp_dir();
    // The length 3 is given because the literal holds a NUL, which would otherwise end the string
    // after one byte. With 13 zeros the header has its 16 bytes, and the letters after it would be
    // keys at any width but 0.
    write_file(d + "/wubi.dic", std::string("\x01\x00?", 3) + std::string(13, '\0') + "abcdefgh");
    const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, {"-c"}, gb(0) + gb(1) + "\n",
                                       {"HZINPUTDIR=" + d, "SOURCE_DATE_EPOCH=0"});
    EXPECT_EQ(r.out, header_c);
    EXPECT_EQ(r.err, "Warning: no complete Wubi code for the phrase at line 0; not written\r\n");
    EXPECT_EQ(r.code, 0);
}

TEST_F(Phrasor, WriteFailureIsAFailure) {
    // Linux's /dev/full accepts the open and fails each write with ENOSPC, so the failure arises
    // when output is written and not at startup.
    const int full = ::open("/dev/full", O_WRONLY);
    const int in = memory_file(gb(0) + gb(1) + "\n");
    const int err = memory_file("");
    // env keeps a pointer into this string, so it must outlive the call below and cannot be a
    // temporary.
    const std::string env0 = "HZINPUTDIR=" + dir();
    const char* env[] = {env0.c_str(), nullptr};
    // run_phrasor is called directly because the test has to choose the output descriptor itself.
    // A failed write ends with 1, not with the 3 of unacceptable text.
    EXPECT_EQ(glyphora::phrasor::run_phrasor({"-c"}, env, in, full, err), 1);
    EXPECT_EQ(read_whole_fd(err), "Write error on standard output: No space left on device\r\n");
    ::close(full);
    ::close(in);
    ::close(err);
}

// Phrases of the sample text against the Wubi 86 codes worked out by hand
// from the characters' full codes in the sample table.
TEST(PhrasorSampleData, TangPoems) {
    const std::string d = temp_dir();
    const RunResult t = run_in_process(glyphora::tabulon::run_tabulon, {"-mg"},
                                       read_file(std::string(GLYPHORA_DATA_DIR) + "/wubi-gb.tab"));
    // An assertion, because the dictionary is made from this output and later failures would tell
    // nothing if the sample table did not build.
    ASSERT_EQ(t.code, 0);
    write_file(d + "/wubi.dic", t.out);
    const RunResult r = run_in_process(glyphora::phrasor::run_phrasor, {"-c"},
                                       read_file(std::string(GLYPHORA_DATA_DIR) + "/tang-gb.txt"),
                                       {"HZINPUTDIR=" + d, "SOURCE_DATE_EPOCH=0"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // 作 wthf, 者 ftj: wt ft.  张 xtay, 九 vtn, 龄 hwwc: x v hw.
    // 兰 udf, 叶 kfh, 春 dwjf, 葳 adgt, 蕤 aetg: u k d a.
    for (const char* expected : {"wtft\t\xD7\xF7\xD5\xDF\r\n", "xvhw\t\xD5\xC5\xBE\xC5\xC1\xE4\r\n",
                                 "ukda\t\xC0\xBC\xD2\xB6\xB4\xBA\xDD\xDA\xDE\xA8\r\n"}) {
        // These are three phrases picked from a longer list, so the test searches for whole lines,
        // tab and CR LF included, and leaves the rest of the output unchecked.
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected;
    }
}

}  // namespace
