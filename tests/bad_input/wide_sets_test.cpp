// SPDX-License-Identifier: GPL-3.0-or-later
// Text in GBK and Big5-HKSCS at the edges of their code spaces: the first
// and last leads and trails, the bytes just past them (0x7F, 0xFF, the lead
// below the first), a lead byte at the end of a line and of the input.
// What names no character yields nothing, and the fast loop and the plain
// one agree byte for byte.
#include <gtest/gtest.h>

#include "lexitor/lexitor.h"
#include "tabulon/tabulon.h"
#include "tests/support/run_program.h"

namespace {

RunResult run(glyphora::lexitor::Loops loops, const std::vector<std::string>& args, const std::string& input,
              const Env& env) {
    const auto program = [loops](const std::vector<std::string>& a, const char* const* envp, int in, int out, int err) {
        return glyphora::lexitor::run_lexitor_with(loops, a, envp, in, out, err);
    };
    return run_in_process(program, args, input, env);
}

TEST(WideSetsText, EdgesOfTheCodeSpaces) {
    const std::string dir = temp_dir();
    const auto compile = [&](const char* mode, const std::string& table, const char* name) {
        write_file(dir + "/" + name,
                   run_in_process(glyphora::tabulon::run_tabulon, {mode}, "BEGINDICTIONARY\n" + table).out);
    };
    compile("-mk", "f \x81\x40\ng \x81\x7E\nh \x81\x80\nl \xFE\xFE\n", "k.dic");
    compile("-ms", "f \x87\x40\ng \x87\x7E\nh \x87\xA1\nl \xFE\xFE\n", "s.dic");
    const Env env{"HZINPUTDIR=" + dir};
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input, out;
    } cases[] = {
        {"GBK: the first and last codes, trails in and past the ASCII range",
         {"-ik", "-ok.dic"},
         "\x81\x40\x81\x7E\x81\x80\xFE\xFE\n",
         "\x81\x40"
         "f \x81\x7E"
         "g \x81\x80"
         "h \xFE\xFE"
         "l \r\n"},
        {"GBK: trails 0x7F and 0xFF, lead 0x80, none a character",
         {"-ik", "-ok.dic"},
         "\x81\x7F\x81\xFF\x80\x40\n",
         ""},
        {"GBK: a lead byte at the end of a line and of the input",
         {"-ik", "-ok.dic"},
         "\x81\n\x81\x40\n\x81",
         "\x81\x40"
         "f \r\n"},
        // A lead takes the next byte as its trail: 0x8181 is a code, without
        // a key, and the 0x40 after it is ASCII.
        {"GBK: a code without a key", {"-ik", "-ok.dic"}, "\x81\x81\x40\n", "\x81\x81 \r\n"},
        {"HKSCS: the first and last codes",
         {"-is", "-os.dic"},
         "\x87\x40\x87\x7E\x87\xA1\xFE\xFE\n",
         "\x87\x40"
         "f \x87\x7E"
         "g \x87\xA1"
         "h \xFE\xFE"
         "l \r\n"},
        {"HKSCS: lead 0x86, trails 0x7F, 0xA0 and 0xFF", {"-is", "-os.dic"}, "\x86\xFE\x87\x7F\x87\xA0\x87\xFF\n", ""},
        {"HKSCS keys to codes", {"-is.dic", "-os"}, "f l x\n", "f\x87\x40 l\xFE\xFE \r\n"},
    };
    for (const auto& c : cases) {
        const RunResult fast = run(glyphora::lexitor::Loops::fast, c.args, c.input, env);
        const RunResult plain = run(glyphora::lexitor::Loops::plain, c.args, c.input, env);
        expect_result(fast, c.out, "", 0, c.name);
        expect_result(plain, c.out, "", 0, c.name);
    }
}

}  // namespace
