// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input streams for each program: NUL bytes, lone lead bytes,
// 0x1A in the middle, a single 8 MiB line, no final newline, a closed
// standard input and a full standard output.
#include <gtest/gtest.h>

#include "common/char_codes.h"
#include "lexitor/lexitor.h"
#include "phrasor/phrasor.h"
#include "tabulon/tabulon.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

namespace {

// The length is given because a string made from the literal "\0" would stop at the NUL and be
// empty.
const std::string nul(1, '\0');

// Phrasor's cases leave its header out of the out field; their loop puts it in front.
struct StreamCase {
    const char* name;
    std::string input;
    std::string out;
    std::string err;
    int code;
};

// The key bytes of slot i in tabulon's output (stored form, no 0x0A in it).
std::string slot(const std::string& dict, int i) { return dict.substr(16 + std::size_t(i) * 4, 4); }

TEST(BadStreams, Tabulon) {
    // Tabulon's output is a fixed-size table, so a case looks at one slot only. "NUL inside the
    // value" looks at slot 1, whose zero bytes show that gb(1), after the NUL, got no key.
    const struct {
        const char* name;
        std::string table;
        int slot;
        std::string key;  // the slot's bytes, or "" when the run fails
        std::string err;
        int code;
    } cases[] = {
        {"NUL inside the value", "BEGINDICTIONARY\nk " + gb(0) + nul + gb(1) + "\n", 1, std::string(4, '\0'), "", 0},
        {"NUL inside the key", "BEGINDICTIONARY\nk" + nul + "x " + gb(0) + "\n", 0, "", "Error at line 1\r\n", 2},
        {"lone lead byte at a line end: it pairs with the 0x0A", "BEGINDICTIONARY\nk " + gb(0) + "\xB0\n", 0,
         std::string("k\0\xB0\xA1", 4),
         "Warning: 1 code that is no character of the set passed over, the first at line 1\r\n", 0},
        {"lone lead byte at the end of the data", "BEGINDICTIONARY\nk " + gb(0) + "\xB0", 0,
         std::string("k\0\xB0\xA1", 4), "", 0},
        {"0x1A ends the data",
         "BEGINDICTIONARY\nk " + gb(0) +
             "\n\x1A"
             "bad",
         0, std::string("k\0\xB0\xA1", 4), "Warning: standard input ends at a 0x1A byte; the rest was not read\r\n", 0},
        {"0x1A padding at the end", "BEGINDICTIONARY\nk " + gb(0) + "\n\x1A\x1A", 0, std::string("k\0\xB0\xA1", 4), "",
         0},
        {"no final newline", "BEGINDICTIONARY\nk " + gb(0), 0, std::string("k\0\xB0\xA1", 4), "", 0},
    };
    for (const auto& c : cases) {
        const RunResult r = run_in_process(glyphora::tabulon::run_tabulon, {"-mg"}, c.table);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
        if (c.code == 0) {
            // 16 bytes and 6768 slots of 4 make 27088. The size is asserted because slot() calls
            // substr, which throws when its start lies past the end.
            ASSERT_EQ(r.out.size(), 27088u) << c.name;
            EXPECT_EQ(slot(r.out, c.slot), c.key) << c.name;
        } else {
            EXPECT_EQ(r.out, "") << c.name;
        }
    }
}

TEST(BadStreams, TabulonEightMebibyteLine) {
    // These 20 bytes and the 4-byte pairs added below reach 8 MiB exactly.
    std::string line = "BEGINDICTIONARY\nbig ";
    line.reserve(8 * 1024 * 1024 + 64);
    while (line.size() < 8 * 1024 * 1024) line += gb(6767) + gb(0);
    const RunResult r = run_in_process(glyphora::tabulon::run_tabulon, {"-mg"}, line + "\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(slot(r.out, 0), std::string("big\0", 4));
    // Slot 6767 is the last, at offset 16 + 6767 * 4 = 27084. The three-letter key and its NUL
    // fill a slot, with no room for a character.
    EXPECT_EQ(slot(r.out, 6767), std::string("big\0", 4));
}

TEST(BadStreams, Lexitor) {
    // gb(0) is 0xB0 0xA1, and 0xA0 taken from each byte gives row 16, cell 01. A lone lead byte
    // yields nothing and brings no warning.
    const StreamCase cases[] = {
        {"NUL ends the line", gb(0) + nul + gb(1) + "\n" + gb(2) + "\n", gb(0) + "1601 \r\n" + gb(2) + "1603 \r\n", "",
         0},
        {"lone lead byte at a line end", gb(0) + "\xB0\n", gb(0) + "1601 \r\n", "", 0},
        {"lone lead byte at the end of the data", gb(0) + "\xB0", gb(0) + "1601 \r\n", "", 0},
        {"0x1A ends the data", gb(0) + "\x1A" + gb(1) + "\n", gb(0) + "1601 \r\n",
         "Warning: standard input ends at a 0x1A byte; the rest was not read\r\n", 0},
        {"no final newline", gb(0), gb(0) + "1601 \r\n", "", 0},
    };
    for (const auto& c : cases) {
        const RunResult r = run_in_process(glyphora::lexitor::run_lexitor, {"-ig", "-oq"}, c.input);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
    }
}

TEST(BadStreams, LexitorEightMebibyteLine) {
    std::string line;
    line.reserve(8 * 1024 * 1024 + 2);
    while (line.size() < 8 * 1024 * 1024) line += gb(0);
    const RunResult r = run_in_process(glyphora::lexitor::run_lexitor, {"-ig", "-oq"}, line + "\n");
    EXPECT_EQ(r.code, 0);
    // 4 Mi entries of 7 bytes, ten to an output line.
    const std::size_t entries = line.size() / 2;
    // Adding 9 rounds the division up, so that a partly filled last line counts: 4194304 entries
    // make 419431 lines, the last with 4 entries, each ending in CR LF.
    EXPECT_EQ(r.out.size(), entries * 7 + (entries + 9) / 10 * 2);
    std::string first_line;
    // The literal is split because a hex escape takes in all hex digits after it, and would
    // swallow the 1601.
    for (int i = 0; i < 10; ++i)
        first_line +=
            "\xB0\xA1"
            "1601 ";
    EXPECT_EQ(r.out.substr(0, 72), first_line + "\r\n");
}

// Runs phrasor against a two-character dictionary made afresh before each test, so a phrase's code
// can be worked out by hand: two characters give the first two letters of each key, abcd and efgh
// making abef.
class BadStreamsPhrasor : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir();
        const RunResult t = run_in_process(glyphora::tabulon::run_tabulon, {"-mg"},
                                           "BEGINDICTIONARY\nabcd " + gb(0) + "\nefgh " + gb(1) + "\n");
        write_file(dir + "/wubi.dic", t.out);
    }
    RunResult run(const std::string& input) {
        // The epoch of 0 pins the date in the header, which would otherwise change from run to
        // run.
        return run_in_process(glyphora::phrasor::run_phrasor, {"-c"}, input,
                              {"HZINPUTDIR=" + dir, "SOURCE_DATE_EPOCH=0"});
    }
    std::string dir;
    const std::string header =
        "# Wu Bi Phrases created by phrasor 1.0 (Glyphora developers)\r\n# Thu Jan 01 00:00:00 1970\r\n";
};

TEST_F(BadStreamsPhrasor, Streams) {
    const std::string ab = gb(0) + gb(1);
    const StreamCase cases[] = {
        {"NUL ends the line", ab + nul + ab + "\n" + ab + "\n", "abef\t" + ab + "\r\nabef\t" + ab + "\r\n", "", 0},
        {"lone lead byte at a line end", ab + "\xB0\n", "", "Error Unacceptable HZ code at line 0\r\n", 3},
        {"lone lead byte at the end of the data", ab + "\n" + ab + "\xB0", "abef\t" + ab + "\r\n",
         "Error Unacceptable HZ code at line 1\r\n", 3},
        {"0x1A ends the data", ab + "\n\x1A" + gb(0) + "\xB0", "abef\t" + ab + "\r\n",
         "Warning: standard input ends at a 0x1A byte; the rest was not read\r\n", 0},
        {"no final newline", ab, "abef\t" + ab + "\r\n", "", 0},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.input);
        EXPECT_EQ(r.out, header + c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
    }
}

TEST_F(BadStreamsPhrasor, EightMebibyteLine) {
    std::string line;
    line.reserve(8 * 1024 * 1024 + 4);
    while (line.size() < 8 * 1024 * 1024) line += gb(0) + gb(1);
    const RunResult r = run(line + "\n");
    EXPECT_EQ(r.code, 0);
    // The two characters alternate, so the first three give a, e, a and the last, gb(1), gives e.
    EXPECT_EQ(r.out, header + "aeae\t" + line + "\r\n");  // first three and the last
}

TEST(BadStreams, ClosedStandardInput) {
    const std::string dir = temp_dir();
    // Laid out like tabulon's output: 3 + 13 bytes, then 6768 slots of four zero bytes. No slot
    // has a key, which is enough here, as no phrase comes in.
    write_file(dir + "/wubi.dic", std::string("\x01\x04?", 3) + std::string(13 + 6768 * 4, '\0'));
    const std::string message = "Read error on standard input: Bad file descriptor\r\n";
    const RunResult t = run_child_without_stdin(TABULON_PATH, {"-mg"});
    EXPECT_EQ(t.err, message);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(t.out, "");
    const RunResult l = run_child_without_stdin(LEXITOR_PATH, {"-iq", "-og"});
    EXPECT_EQ(l.err, message);
    EXPECT_EQ(l.code, 1);
    EXPECT_EQ(l.out, "");
    const RunResult p = run_child_without_stdin(PHRASOR_PATH, {"-c"}, {"HZINPUTDIR=" + dir, "SOURCE_DATE_EPOCH=0"});
    EXPECT_EQ(p.err, message);
    EXPECT_EQ(p.code, 1);
    // The header goes out before the first read, so it is there although the run fails.
    EXPECT_EQ(p.out, "# Wu Bi Phrases created by phrasor 1.0 (Glyphora developers)\r\n# Thu Jan 01 00:00:00 1970\r\n");
}

TEST(BadStreams, FullStandardOutput) {
    const std::string dir = temp_dir();
    write_file(dir + "/wubi.dic", std::string("\x01\x04?", 3) + std::string(13 + 6768 * 4, '\0'));
    // On Linux every write to /dev/full fails with ENOSPC, whose text ends this message.
    const std::string message = "Write error on standard output: No space left on device\r\n";
    const Env env{"HZINPUTDIR=" + dir, "SOURCE_DATE_EPOCH=0"};
    const struct {
        std::string path;
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {TABULON_PATH, {"-mb"}, ""},
        {LEXITOR_PATH, {"-iq", "-og"}, "1601\n"},
        {LEXITOR_PATH, {"-iq", "-og"}, ""},  // nothing to write: no failure
        {PHRASOR_PATH, {"-c"}, ""},
    };
    for (const auto& c : cases) {
        const RunResult r = run_child(c.path, c.args, c.input, env, "/dev/full");
        // With no input lexitor is the only one with nothing to write, so its run must succeed.
        // Phrasor still writes its header, and tabulon, too, writes output for an empty table.
        const bool writes = !(c.path == LEXITOR_PATH && c.input.empty());
        EXPECT_EQ(r.err, writes ? message : "") << c.path;
        EXPECT_EQ(r.code, writes ? 1 : 0) << c.path;
    }
}

}  // namespace
