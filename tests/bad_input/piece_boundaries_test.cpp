// SPDX-License-Identifier: GPL-3.0-or-later
// Lines longer than the reader's block come in pieces, and a token, a key,
// a character code or a phrase may be cut by the end of a piece at any of
// its bytes. Each case puts the same content behind fillers of many
// lengths, so that the first piece ends at every place in it, and checks
// the output against the same content behind a short filler, which no
// piece boundary cuts.
#include <gtest/gtest.h>

#include "common/text_stream.h"
#include "lexitor/lexitor.h"
#include "phrasor/phrasor.h"
#include "tabulon/tabulon.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

namespace {

struct BoundaryCase {
    const char* name;
    ProgramFn program;
    std::vector<std::string> args;
    std::string before;  // lines before the long one
    char filler;         // a byte that yields nothing where it stands
    std::string content;
    std::string after;  // the rest of the input
};

TEST(PieceBoundaries, EveryCutGivesTheSameOutput) {
    const std::string dir = temp_dir();
    // A dictionary with keys of every length from 1 to 6.
    std::string table = "BEGINPREVIEW\nz " + gb(9) + "\nBEGINDICTIONARY\n";
    const char* keys[] = {"a", "ab", "abc", "abcd", "abcde", "abcdef"};
    for (int i = 0; i < 6; ++i) table += std::string(keys[i]) + " " + gb(i) + "\n";
    write_file(dir + "/k.dic", run_in_process(glyphora::tabulon::run_tabulon, {"-mg", "-k6"}, table).out);
    write_file(dir + "/wubi.dic", run_in_process(glyphora::tabulon::run_tabulon, {"-mg"}, table).out);
    // GBK: the first codes of a row, one with a trail in the ASCII range.
    write_file(dir + "/gbk.dic", run_in_process(glyphora::tabulon::run_tabulon, {"-mk"},
                                                "BEGINDICTIONARY\na \x81\x40\nb \x81\x80\nc \xFE\xFE\n")
                                     .out);
    const Env env{"HZINPUTDIR=" + dir, "SOURCE_DATE_EPOCH=0"};
    const std::string chars = gb(0) + gb(1) + gb(2) + gb(3) + gb(4) + gb(5);
    const BoundaryCase cases[] = {
        {"lexitor GB text",
         glyphora::lexitor::run_lexitor,
         {"-ig", "-oq"},
         "",
         ' ',
         "a" + chars + "\xA1\xA1" + chars,
         ""},
        {"lexitor HZ text",
         glyphora::lexitor::run_lexitor,
         {"-ig", "-oq", "-h"},
         "",
         ' ',
         "~{0!0\"~}x~{0#~}~",
         "\n~{0$"},
        {"lexitor GBK text",
         glyphora::lexitor::run_lexitor,
         {"-ik", "-ogbk.dic"},
         "",
         ' ',
         "a\x81\x40\x81\x7F\x81\x80\x80\x40\xFE\xFE\x81\xFF\x81\x40",
         "\x81\n\x81"},
        {"lexitor UTF-8 text",
         glyphora::lexitor::run_lexitor,
         {"-ig", "-oq", "-u"},
         "",
         ' ',
         "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\xE4\xB8x\xE5\x9B\xBD\xEF\xBC\x8C",
         "\xE4\n\xE5\x9B"},
        {"lexitor QuWei", glyphora::lexitor::run_lexitor, {"-iq", "-og"}, "", ' ', "1601 16021603 160", "4\n"},
        {"lexitor keys",
         glyphora::lexitor::run_lexitor,
         {"-ik.dic", "-og"},
         "",
         '\x01',
         "a ab abc " + gb(7) + "abcd a\\142c abcdef x",
         "\nab"},
        {"lexitor wildkey", glyphora::lexitor::run_lexitor, {"-ik.dic", "-ow"}, "", '\x01', "a? ??c \x1Bz ?b?d", "\n"},
        {"tabulon key and characters",
         glyphora::tabulon::run_tabulon,
         {"-mg", "-k6"},
         "BEGINDICTIONARY\n",
         '\t',
         "abc\\144e " + chars + "ab" + gb(6),
         "\nx " + gb(8) + "\n"},
        // The slot takes the key, its NUL and the first character: the same
        // bytes whatever the filler.
        {"tabulon characters after ASCII",
         glyphora::tabulon::run_tabulon,
         {"-mg", "-k4"},
         "BEGINDICTIONARY\nq " + gb(9),
         ' ',
         chars + "zz" + gb(7) + "\xA1" + gb(8),
         "\n"},
        {"tabulon comment",
         glyphora::tabulon::run_tabulon,
         {"-mg"},
         "BEGINDICTIONARY\n",
         '\t',
         "# " + chars,
         "\nab " + gb(1) + "\n"},
        {"phrasor UTF-8 phrases",
         glyphora::phrasor::run_phrasor,
         {"-c", "-u"},
         "",
         ' ',
         "\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA\xEF\xBC\x8C\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80"
         "\xE4\xB8\xAD\xE5\x9B\xBD",
         "\n"},
        {"phrasor phrases",
         glyphora::phrasor::run_phrasor,
         {"-c"},
         "",
         ' ',
         chars + "\xA1\xA1" + gb(0) + gb(1) + "z" + gb(2) + gb(3) + gb(4),
         "\n"},
    };
    for (const auto& c : cases) {
        const RunResult want = run_in_process(c.program, c.args, c.before + c.filler + c.content + c.after, env);
        ASSERT_EQ(want.code, 0) << c.name << want.err;
        // The first piece ends after the reader's first block.
        for (std::size_t cut = 0; cut <= c.content.size(); ++cut) {
            const std::size_t fill = glyphora::stream_block_size - c.before.size() - cut;
            const RunResult got =
                run_in_process(c.program, c.args, c.before + std::string(fill, c.filler) + c.content + c.after, env);
            EXPECT_EQ(got.code, want.code) << c.name << " cut " << cut << got.err;
            EXPECT_EQ(got.err, want.err) << c.name << " cut " << cut;
            ASSERT_EQ(got.out.size(), want.out.size()) << c.name << " cut " << cut;
            EXPECT_EQ(got.out, want.out) << c.name << " cut " << cut;
        }
    }
}

}  // namespace
