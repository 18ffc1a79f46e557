// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and unusual dictionary files, as lexitor and phrasor meet them:
// exact output, messages and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lexitor/lexitor.h"
#include "phrasor/phrasor.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

namespace {

// A logical dictionary: keys ab at slot 0, cd at the first level-2 slot of
// Big5, zz at the last slot; one preview record "p" for the first character.
std::string dictionary(int base, int width = 4) {
    DictionaryBytes d(base, width);
    d.slot(0, "ab").slot(d.slots - 1, "zz");
    // Slot 5401 follows the 5401 level-1 characters A440 to C67E and belongs to C940, so the key
    // cd shows whether Big5's second table was read.
    if (base == 2) d.slot(5401, "cd");
    // A record is the key padded with zeros to the width, then the two bytes of its character: at
    // width 4 the GB record is p, three zeros, B0, A1. The character is the one of slot 0, which
    // is why an answer to p is followed by that slot's key, ab.
    std::string record(width + 2, '\0');
    record[0] = 'p';
    record[width] = base == 2 ? '\xA4' : '\xB0';
    record[width + 1] = base == 2 ? '\x40' : '\xA1';
    return d.preview(record).bytes;
}

// Expected with exit code 0: a dictionary that is merely short is reported and still used. An
// empty one is an error instead, since not even its base can be read.
const std::string warning =
    "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n";

struct DictionaryCase {
    const char* name;
    std::string bytes;  // logical; written in the stored form
    std::string out;
    std::string err;
    int code;
};

// Runs lexitor -ow on the keys with each dictionary as d.dic.
void expect_runs(const std::vector<DictionaryCase>& cases, const std::string& keys) {
    const std::string dir = temp_dir();
    for (const auto& c : cases) {
        // Cuts and changed bytes are placed at logical offsets, so the conversion to the stored
        // form has to come after them.
        write_file(dir + "/d.dic", crlf(c.bytes));
        // The dictionary is named without its directory and found through HZINPUTDIR, so the
        // messages say d.dic whatever the temporary directory is called.
        const RunResult r =
            run_in_process(glyphora::lexitor::run_lexitor, {"-id.dic", "-ow"}, keys, {"HZINPUTDIR=" + dir});
        expect_result(r, c.out, c.err, c.code, c.name);
    }
}

TEST(BadDictionaries, TruncatedAtEveryBoundary) {
    const std::string gb = dictionary(1), big5 = dictionary(2);
    // Offsets in logical bytes, a header of 16 and then slots of 4: the GB table ends at 27088,
    // Big5's first table at 21620 and its second at 52392.
    const std::size_t gb_tables = 16 + 6768 * 4, b1 = 16 + 5401 * 4, b2 = 16 + 13094 * 4;
    // GB: "ab" is character 0 (B0A1), "zz" the last (F7FE), "p" previews B0A1.
    const std::string gb_all =
        "ab\xB0\xA1"
        "ab zz\xF7\xFE"
        "zz p\xB0\xA1"
        "ab \r\n";
    // The literals break after a hex escape because a following a or c would be taken as a further
    // hex digit of it.
    const std::string b5_all =
        "ab\xA4\x40"
        "ab cd\xC9\x40"
        "cd zz\xF9\xFE"
        "zz p\xA4\x40"
        "ab \r\n";
    // What a cut leaves of an entry decides its answer. At b1 + 2 both bytes of cd remain and the
    // missing two read as the zeros that pad it anyway, so cd is still found; at gb_tables - 3
    // only one z of zz remains and zz is not. At gb_tables + 3 the p is there but its character is
    // not, so p gives nothing. A 0x1A byte ends the dictionary like a cut at its place, though
    // more bytes follow.
    const std::vector<DictionaryCase> cases = {
        {"GB whole", gb, gb_all, "", 0},
        {"empty", "", "", "Known only GB and BIG5 mode\r\nThe dictionary d.dic is empty\r\n", 1},
        {"in the header, base kept", gb.substr(0, 8), "", warning, 0},
        {"after the header", gb.substr(0, 16), "", warning, 0},
        {"in the middle of slot 0", gb.substr(0, 17), "", warning, 0},
        {"a 0x1A in the middle of slot 0", gb.substr(0, 17) + "\x1A" + gb.substr(18), "", warning, 0},
        {"a 0x1A in table2", big5.substr(0, b1 + 1) + "\x1A" + big5.substr(b1 + 2),
         "ab\xA4\x40"
         "ab \r\n",
         warning, 0},
        {"after slot 0", gb.substr(0, 20),
         "ab\xB0\xA1"
         "ab \r\n",
         warning, 0},
        {"in the middle of the last slot", gb.substr(0, gb_tables - 3),
         "ab\xB0\xA1"
         "ab \r\n",
         warning, 0},
        {"after the table, before the preview", gb.substr(0, gb_tables),
         "ab\xB0\xA1"
         "ab zz\xF7\xFE"
         "zz \r\n",
         warning, 0},
        {"in the middle of the preview", gb.substr(0, gb_tables + 3),
         "ab\xB0\xA1"
         "ab zz\xF7\xFE"
         "zz \r\n",
         warning, 0},
        {"Big5 whole", big5, b5_all, "", 0},
        {"Big5 after table1", big5.substr(0, b1),
         "ab\xA4\x40"
         "ab \r\n",
         warning, 0},
        {"Big5 in the middle of table2", big5.substr(0, b1 + 2),
         "ab\xA4\x40"
         "ab cd\xC9\x40"
         "cd \r\n",
         warning, 0},
        {"Big5 before the preview", big5.substr(0, b2),
         "ab\xA4\x40"
         "ab cd\xC9\x40"
         "cd zz\xF9\xFE"
         "zz \r\n",
         warning, 0},
    };
    // The p exists only as a preview record, so its answer tells whether the preview was read. GB
    // has no cd, and a key without an entry leaves nothing in the output.
    expect_runs(cases, "ab cd zz \x1Bp\n");
}

TEST(BadDictionaries, HeaderFields) {
    // Takes the dictionary by value, so each case damages its own copy.
    const auto with = [](std::string d, std::size_t at, char value) {
        d[at] = value;
        return d;
    };
    // The cut falls right after the slots, so no preview byte is present while the header claims
    // the largest 16-bit length. Both bytes are FF, which makes their order irrelevant.
    std::string long_preview = dictionary(1).substr(0, 16 + 6768 * 4);
    long_preview[3] = '\xFF';
    long_preview[4] = '\xFF';
    const std::vector<DictionaryCase> cases = {
        {"base 0", with(dictionary(1), 0, 0), "", "Known only GB and BIG5 mode\r\n", 1},
        {"base 5", with(dictionary(1), 0, 5), "", "Known only GB and BIG5 mode\r\n", 1},
        {"base 255", with(dictionary(1), 0, '\xFF'), "", "Known only GB and BIG5 mode\r\n", 1},
        {"width 0", with(dictionary(1), 1, 0), "", "Unable to alloc memory for dictionary.\r\n", 3},
        {"preview_len 65535 in a short file", long_preview,
         "ab\xB0\xA1"
         "ab zz\xF7\xFE"
         "zz \r\n",
         warning, 0},
        {"a 0x1A in the header", with(dictionary(1), 5, 0x1A), "", warning, 0},
    };
    expect_runs(cases, "ab zz \x1Bp\n");
}

TEST(BadDictionaries, PathsThatDoNotOpen) {
    const std::string dir = temp_dir();
    ::mkdir((dir + "/sub.dic").c_str(), 0755);
    // Opening follows the link, so the reason is that of the absent target while the message names
    // the link.
    ASSERT_EQ(::symlink((dir + "/nowhere").c_str(), (dir + "/dangling.dic").c_str()), 0);
    write_file(dir + "/file", "x");
    const std::string huge(10 * 1024, 'h');
    // The second line of the message shortens a long path to its first 200 bytes and adds the full
    // length, here 10240. With a slash in front, 199 bytes of the name are left to show, and the
    // slash before x.dic and the name itself make up the 7 bytes added.
    const std::string cut = huge.substr(0, 200) + "... (" + std::to_string(huge.size()) + " bytes)";
    const std::string here = "Looked for in the current directory as ";
    const struct {
        std::string name;
        Env env;
        std::string where;  // the second line: why, and where it was looked for
    } cases[] = {
        {dir + "/sub.dic", {}, "Looked for as " + dir + "/sub.dic (Is a directory); HZINPUTDIR is not set"},
        {"sub.dic",
         {"HZINPUTDIR=" + dir},
         here + "sub.dic (No such file or directory), then in HZINPUTDIR as " + dir + "/sub.dic (Is a directory)"},
        {dir + "/dangling.dic",
         {},
         "Looked for as " + dir + "/dangling.dic (No such file or directory); HZINPUTDIR is not set"},
        {dir + "/file/x.dic", {}, "Looked for as " + dir + "/file/x.dic (Not a directory); HZINPUTDIR is not set"},
        {"x.dic",
         {"HZINPUTDIR=/" + huge},
         here + "x.dic (No such file or directory), then in HZINPUTDIR as /" + cut.substr(0, 199) + "... (" +
             std::to_string(huge.size() + 7) + " bytes) (File name too long)"},
        {huge,
         {"HZINPUTDIR=" + dir},
         here + cut + " (File name too long), then in HZINPUTDIR as " + (dir + "/" + huge).substr(0, 200) + "... (" +
             std::to_string(dir.size() + 1 + huge.size()) + " bytes) (File name too long)"},
    };
    for (const auto& c : cases) {
        const RunResult r = run_in_process(glyphora::lexitor::run_lexitor, {"-i" + c.name, "-og"}, "ab\n", c.env);
        // The first line repeats the name in full, even at 10 KB; only the places in the second
        // line are shortened.
        EXPECT_EQ(r.err, "Unable to open file: " + c.name + "\r\n" + c.where + "\r\n") << c.name.substr(0, 40);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
    }
    // A file without read permission (only meaningful when not root).
    if (::geteuid() != 0) {
        // Written before its permissions are taken away, as it could not be opened for writing
        // afterwards.
        write_file(dir + "/locked.dic", dictionary(1));
        ::chmod((dir + "/locked.dic").c_str(), 0);
        const RunResult r = run_in_process(glyphora::lexitor::run_lexitor, {"-i" + dir + "/locked.dic", "-og"}, "");
        EXPECT_EQ(r.err, "Unable to open file: " + dir + "/locked.dic\r\nLooked for as " + dir +
                             "/locked.dic (Permission denied); HZINPUTDIR is not set\r\n");
    }
    // phrasor: wubi.dic as a directory, through HZINPUTDIR, and a 10 KB HZINPUTDIR.
    ::mkdir((dir + "/wubi.dic").c_str(), 0755);
    for (const Env& env : {Env{"HZINPUTDIR=" + dir}, Env{"HZINPUTDIR=/" + huge}}) {
        const RunResult p = run_in_process(glyphora::phrasor::run_phrasor, {"-c"}, "", env);
        // The first line is exactly 32 bytes with its line end, and phrasor puts a space before
        // the colon where lexitor has none.
        EXPECT_EQ(p.err.substr(0, 32), "Unable to open file : wubi.dic\r\n");
        // The length of the setting tells the two runs apart: the temporary directory is short,
        // the other value is over 10,000 bytes.
        const char* why = env[0].size() < 1000 ? "/wubi.dic (Is a directory)\r\n" : "(File name too long)\r\n";
        EXPECT_NE(p.err.find(why), std::string::npos) << p.err.substr(0, 300);
        EXPECT_EQ(p.code, 1);
    }
}

}  // namespace
