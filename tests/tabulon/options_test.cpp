// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabulon/options.h"

#include <gtest/gtest.h>

#include "tests/tabulon/tabulon_test_support.h"

namespace {

using glyphora::tabulon::usage_text;

// Each command line against an empty table: the failure it gives, or the
// header of the dictionary it writes (base, width, wildkey) and its size.
TEST(TabulonOptions, CommandLines) {
    const std::string usage = crlf(usage_text());
    const std::string range = "max_key_len is limited on [4,8]\r\n";
    // The argument at fault, named before the usage.
    const auto bad = [&](const std::string& arg, const std::string& why) {
        return "Bad argument '" + arg + "': " + why + "\r\n" + usage;
    };
    const std::string not_option =
        "options begin with -; a number or a letter stands in the argument of its option (-k5, -mb)";
    const std::string none =
        "Warning: the dictionary holds no key and no preview record: the table has no "
        "BEGINPREVIEW or BEGINDICTIONARY line\r\n";
    const struct {
        std::vector<std::string> args;
        std::string err;  // empty: success
        int base = 0, width = 0, wildkey = 0;
        std::size_t size = 0;
    } cases[] = {
        {{}, usage},
        {{"x"}, bad("x", not_option)},
        {{"-q"}, bad("-q", "no such option")},
        {{"-"}, bad("-", "no such option")},
        {{"-m"}, bad("-m", "a set letter follows -m: g, b, h, k or s")},
        {{"-mx"}, bad("-mx", "no set x: g, b, h, k or s")},
        {{"-k", "6"}, bad("6", not_option)},
        {{"-mg", "mb"}, bad("mb", not_option)},
        {{"-k3", "-mx"}, bad("-mx", "no set x: g, b, h, k or s")},  // the usage comes before any range check
        {{"-k3"}, range},
        {{"-k9"}, range},
        {{"-kx"}, range},
        {{"-k"}, range},
        {{"-k-4"}, range},
        {{"-k99999999999999999999"}, range},
        {{"-mg"}, "", 1, 4, '?', 27088},
        // Only the letter after -m counts; the rest is said.
        {{"-mgb"}, "Warning: '-mgb' is read as -mg; the rest, 'b', is ignored\r\n" + none, 1, 4, '?', 27088},
        {{"-mgk6"},
         "Warning: '-mgk6' is read as -mg; the rest, 'k6', is ignored (give each option as an argument of its own: "
         "-mg -k6)\r\n" +
             none,
         1,
         4,
         '?',
         27088},
        {{"-mb"}, "", 2, 4, '?', 52392},
        {{"-mh", "-k8"}, "", 2, 8, '?', 104768},
        {{"-mb", "-mg"}, "", 1, 4, '?', 27088},
        {{"-k 5"}, "", 1, 5, '?', 16 + 6768 * 5},
        {{"-k+6xyz"}, "", 1, 6, '?', 16 + 6768 * 6},
        {{"-k9", "-k4"}, "", 1, 4, '?', 27088},
        {{"-w"}, "", 1, 4, 0, 27088},
        {{"-w*x"}, "Warning: '-w*x' is read as -w*; the rest, 'x', is ignored\r\n" + none, 1, 4, '*', 27088},
        {{"-w\xFF"}, "", 1, 4, 0xFF, 27088},
    };
    for (const auto& c : cases) {
        const RunResult r = tabulon(c.args, "");
        std::string line;
        for (const auto& a : c.args) line += "[" + a + "]";
        // The input is empty: a run that ends well says its dictionary holds nothing.
        EXPECT_EQ(r.err, c.err.empty() ? none : c.err) << line;
        if (c.base == 0) {
            EXPECT_EQ(r.code, 1) << line;
            EXPECT_EQ(r.out, "") << line;
            continue;
        }
        EXPECT_EQ(r.code, 0) << line;
        ASSERT_EQ(r.out.size(), c.size) << line;
        EXPECT_EQ(std::uint8_t(r.out[0]), c.base) << line;
        EXPECT_EQ(std::uint8_t(r.out[1]), c.width) << line;
        EXPECT_EQ(std::uint8_t(r.out[2]), c.wildkey) << line;
        EXPECT_EQ(r.out.find_first_not_of('\0', 3), std::string::npos) << line;
    }
}

}  // namespace
