// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/options.h"

#include <gtest/gtest.h>

#include "tests/lexitor/lexitor_test_support.h"

namespace {

using glyphora::lexitor::usage_text;

// Only the parser runs here: no file named ab has to exist, because nothing is opened. Arguments
// are taken left to right and a later one for the same side replaces the mode set before it, so
// -iab followed by -ig ends as text input.
TEST(LexitorOptions, ParsesNamesAndLetters) {
    glyphora::lexitor::LexitorOptions o;
    // parse_options needs no qualifier because the type of o brings its namespace into the lookup.
    // ASSERT stops the test on failure, since the fields below mean something only after a parse
    // that succeeded.
    ASSERT_TRUE(parse_options({"-iab", "-ig", "-ow", "-hxyz"}, o));
    EXPECT_EQ(o.in_mode, glyphora::lexitor::Mode::text);
    EXPECT_EQ(o.in_text, glyphora::CharSetId::gb2312);
    EXPECT_EQ(o.in_name, "ab");  // a name stays set when a letter replaces the dictionary mode
    EXPECT_EQ(o.out_mode, glyphora::lexitor::Mode::wildkey);
    EXPECT_TRUE(o.hz_text);  // -h means both HZ text and the HK layout
    EXPECT_EQ(o.big5_layout, glyphora::Big5Layout::hk);
}

// Every check in its order, with the exact message and exit code.
TEST(LexitorOptions, ChecksInOrder) {
    const std::string dir = temp_dir();
    // An empty table is enough, as the cases look only at a dictionary's base and whether it
    // opens; compile_dict throws if the compiler refuses it.
    const std::string good = compile_dict(dir, "good.dic", {"-mg"}, "");
    // The second base lets a dictionary clash with a letter (-og) or with the other dictionary.
    const std::string big5 = compile_dict(dir, "big5.dic", {"-mb"}, "");
    // Messages are expected with CR LF line ends, as in the strings spelled out below.
    const std::string usage = crlf(usage_text());
    const std::string different = "Please use different mode (g, q, b, file.dic)!\r\n";
    const std::string wildkey = "wildkey mode is only for external dictionary file!\r\n";
    const std::string base = "Please keep the same encoding base GB or BIG5!\r\n";
    // The argument at fault, named before the usage.
    const auto bad = [&](const std::string& arg, const std::string& why) {
        // Captures usage by reference, so usage has to be declared before this lambda and outlive
        // its calls.
        return "Bad argument '" + arg + "': " + why + "\r\n" + usage;
    };
    // Shared by a bare -i and by -i g given as two arguments: in the second case -i is already at
    // fault, so g is never reported.
    const std::string follows =
        "a mode letter or a dictionary file follows -i in the same argument, as in -ig or "
        "-iwubi.dic";
    // Rows are arguments, expected stderr, exit code. Several would fail more than one check and
    // so pin the order: -iq -oq -ow gets the wildkey message because the last -o counts, and with
    // both dictionaries missing only the input one is named. Swapping checks in the program
    // changes which message such a row gets.
    const struct {
        std::vector<std::string> args;
        std::string err;
        int code;
    } cases[] = {
        {{}, usage, 1},
        {{"x"},
         bad("x",
             "options begin with -; a mode or a file name stands in the argument of its option (-ig, "
             "-owubi.dic)"),
         1},
        {{"-x"}, bad("-x", "no such option"), 1},
        {{"-i"}, bad("-i", follows), 1},
        {{"-i", "g", "-o", "wubi.dic"}, bad("-i", follows), 1},
        {{"-ix"}, bad("-ix", "no mode x: g, b, k, s, q, or a dictionary file of two letters or more"), 1},
        {{"-ig", "-oh"}, bad("-oh", "no mode h: g, b, k, s, q, w, or a dictionary file of two letters or more"), 1},
        {{"-iw", "-og"}, bad("-iw", "w (wildkey mode) is a mode of the output, -ow"), 1},
        {{"-ig"}, "No -o: the output mode is missing\r\n" + usage, 1},
        {{"-og"}, "No -i: the input mode is missing\r\n" + usage, 1},
        {{"-ig", "-oq", "-"}, bad("-", "no such option"), 1},
        {{"-ig", "-og"}, different, 1},
        {{"-ib", "-ob"}, different, 1},
        {{"-iq", "-oq", "-ow"}, wildkey, 1},
        {{"-ig", "-ow"}, wildkey, 1},
        {{"-ig", "-ob"}, base, 1},
        {{"-iq", "-ob"}, base, 1},
        {{"-i" + big5, "-og"}, base, 1},
        {{"-i" + good, "-o" + big5}, base, 1},
        {{"-imissing.dic", "-onone.dic"},
         "Unable to open file: missing.dic\r\n"
         "Looked for in the current directory as missing.dic (No such file or directory); HZINPUTDIR is not set\r\n",
         1},
        {{"-i" + good, "-onone.dic"},
         "Unable to open file: none.dic\r\n"
         "Looked for in the current directory as none.dic (No such file or directory); HZINPUTDIR is not set\r\n",
         1},
        {{"-imissing.dic", "-ig", "-oq"},
         "Unable to open file: missing.dic\r\n"
         "Looked for in the current directory as missing.dic (No such file or directory); HZINPUTDIR is not set\r\n",
         1},  // still loaded
        {{"-iab", "-og"},
         "Unable to open file: ab\r\n"
         "Looked for in the current directory as ab (No such file or directory); HZINPUTDIR is not set\r\n",
         1},
        {{"-ig", "-oq"}, "", 0},
        // Only the letter after -h counts; the rest is said.
        {{"-iq", "-og", "-hanything"}, "Warning: '-hanything' is read as -h; the rest, 'anything', is ignored\r\n", 0},
        {{"-iq", "-og", "-hu"},
         "Warning: '-hu' is read as -h; the rest, 'u', is ignored (give each option as an argument of its own: -h "
         "-u)\r\n",
         0},
        {{"-i" + good, "-ow"}, "", 0},
        {{"-i" + big5, "-ow"}, "", 0},  // no base check in wildkey mode
        {{"-i" + good, "-o" + good}, "", 0},
        {{"-i" + big5, "-ob"}, "", 0},
    };
    for (const auto& c : cases) {
        // Brackets keep argument borders visible in a failure, so [-i][g] and [-ig] can be told
        // apart.
        std::string line;
        for (const auto& a : c.args) line += "[" + a + "]";
        // Runs with no input and no environment: hence the empty output even for accepted options,
        // and "HZINPUTDIR is not set" in the file errors.
        const RunResult r = lexitor(c.args, "");
        // Compared for accepted rows too, since a warning about extra letters after -h comes with
        // exit code 0. EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(r.err, c.err) << line;
        EXPECT_EQ(r.code, c.code) << line;
        EXPECT_EQ(r.out, "") << line;
    }
}

TEST(LexitorOptions, DictionariesFoundThroughHzInputDir) {
    const std::string dir = temp_dir();
    // One key, ka, for the character at index 0 of the GB set.
    compile_dict(dir, "k.dic", {"-mg"}, "BEGINDICTIONARY\nka " + gb(0) + "\n");
    const RunResult found = lexitor({"-ik.dic", "-og"}, "ka\n", {"HZINPUTDIR=" + dir});
    // The key is echoed, followed by its character and a space.
    EXPECT_EQ(found.out, crlf("ka" + gb(0) + " \n"));
    EXPECT_EQ(found.code, 0);
    // Same arguments without the variable: this relies on there being no k.dic in the directory
    // the test runs from.
    const RunResult unset = lexitor({"-ik.dic", "-og"}, "ka\n");
    EXPECT_EQ(unset.err,
              "Unable to open file: k.dic\r\n"
              "Looked for in the current directory as k.dic (No such file or directory); HZINPUTDIR is "
              "not set\r\n");
    // Set, it is named where the file was looked for too.
    const RunResult missing = lexitor({"-iz.dic", "-og"}, "ka\n", {"HZINPUTDIR=" + dir});
    // Both places are listed in the order they were tried, each with its own reason: the current
    // directory first, then the name joined to HZINPUTDIR with a slash.
    EXPECT_EQ(missing.err,
              "Unable to open file: z.dic\r\nLooked for in the current directory as z.dic (No such file "
              "or directory), then in HZINPUTDIR as " +
                  dir + "/z.dic (No such file or directory)\r\n");
}

}  // namespace
