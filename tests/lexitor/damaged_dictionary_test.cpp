// Dictionaries that are damaged or of unusual widths.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "tests/lexitor/lexitor_test_support.h"

namespace {

// A logical dictionary image: header, then slots of the given width.
std::string image(int base, int width, int slots, char wildkey = '?') {
    std::string d(16 + std::size_t(slots) * width, '\0');
    d[0] = char(base);
    d[1] = char(width);
    d[2] = wildkey;
    return d;
}

void set_slot(std::string& d, int width, int slot, const std::string& key) {
    d.replace(16 + std::size_t(slot) * width, key.size(), key);
}

TEST(DamagedDictionary, RefusedOrWarned) {
    const std::string dir = temp_dir();
    const std::string whole = image(1, 4, 6768);
    const struct {
        const char* name;
        std::string bytes;  // as stored
        std::string err;
        int code;
    } cases[] = {
        {"empty file", "", "Known only GB and BIG5 mode\r\n", 1},
        {"base 3", image(3, 4, 6768), "Known only GB and BIG5 mode\r\n", 1},
        {"base 0", image(0, 4, 6768), "Known only GB and BIG5 mode\r\n", 1},
        {"a 0x1A in the header ends the file there", std::string("\x01\x04\x1A", 3) + whole.substr(3),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"width 0", image(1, 0, 0), "Unable to alloc memory for dictionary.\r\n", 3},
        {"header only", whole.substr(0, 16),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"cut in the middle of a slot", whole.substr(0, 16 + 4 * 100 + 2),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"Big5 cut between the tables", image(2, 4, 5401),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"preview promised but absent", [&] { std::string d = whole; d[3] = 0x7F; return d; }(),
         "Warning: dictionary d.dic is shorter than its header says; the missing bytes read as zero\r\n", 0},
        {"whole", whole, "", 0},
    };
    for (const auto& c : cases) {
        write_file(dir + "/d.dic", c.bytes);
        const RunResult r = lexitor({"-id.dic", "-ow"}, "\x1B\n? ab\n", {"HZINPUTDIR=" + dir});
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
    }
}

TEST(DamagedDictionary, TruncatedSlotsReadAsZero) {
    const std::string dir = temp_dir();
    std::string d = image(1, 4, 6768);
    set_slot(d, 4, 0, "abcd");
    set_slot(d, 4, 1, "abce");
    write_file(dir + "/t.dic", d.substr(0, 16 + 4 + 2));  // slot 1 holds "ab" only
    const RunResult r = lexitor({"-it.dic", "-og"}, "abc ab\n", {"HZINPUTDIR=" + dir});
    EXPECT_EQ(r.out, "abc" + gb(0) + " ab" + gb(1) + " " + gb(0) + " \r\n");  // the shorter key first
    EXPECT_EQ(r.code, 0);
}

// Widths outside what the compiler writes are read at their own width.
TEST(DamagedDictionary, WideKeys) {
    const std::string dir = temp_dir();
    const std::string long_key(200, 'q');
    std::string gb255 = image(1, 255, 6768);
    set_slot(gb255, 255, 6767, long_key);
    set_slot(gb255, 255, 6766, long_key + "r");
    write_file(dir + "/w255.dic", gb255);
    std::string big5_9 = image(2, 9, 13094);
    set_slot(big5_9, 9, 13093, "abcdefghi");  // a full slot at offset 7692 * 9 of table2
    set_slot(big5_9, 9, 5401, "abcdefgh");
    write_file(dir + "/w9.dic", big5_9);
    std::string gb1 = image(1, 1, 6768);
    set_slot(gb1, 1, 5, "x");
    write_file(dir + "/w1.dic", gb1);
    const Env env{"HZINPUTDIR=" + dir};

    EXPECT_EQ(lexitor({"-iw255.dic", "-og"}, long_key + "\n", env).out,
              long_key + gb(6767) + " \r\n" + gb(6766) + " \r\n");
    EXPECT_EQ(lexitor({"-iw255.dic", "-og"}, long_key + "rr\n", env).out, "");
    EXPECT_EQ(lexitor({"-iw9.dic", "-ob"}, "abcdefghi abcdefgh\n", env).out,
              "abcdefghi\xF9\xFE abcdefgh\xC9\x40 \xF9\xFE \r\n");
    EXPECT_EQ(lexitor({"-iw9.dic", "-ow"}, "abcdefgh??\n", env).out, "abcdefgh??\xC9\x40" "abcdefgh \xF9\xFE" "abcdefghi \r\n");  // past the field: NUL
    EXPECT_EQ(lexitor({"-iw1.dic", "-ow"}, "x x?\n", env).out, "x" + gb(5) + "x x?" + gb(5) + "x \r\n");
    EXPECT_EQ(lexitor({"-iw1.dic", "-og"}, "xx\n", env).out, "");
}

TEST(DamagedDictionary, DirectoryIsNotADictionary) {
    const std::string dir = temp_dir();
    const RunResult r = lexitor({"-i" + dir, "-og"}, "");
    EXPECT_EQ(r.err, "Unable to open file: " + dir + "\r\n");
    EXPECT_EQ(r.code, 1);
}

TEST(LexitorProcess, WriteFailureIsAFailure) {
    const RunResult r = run_child(LEXITOR_PATH, {"-iq", "-og"}, "1601\n", {}, "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Write error on standard output: No space left on device\r\n");
    const RunResult ok = run_child(LEXITOR_PATH, {"-iq", "-og"}, "1601\n");
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "1601" + gb(0) + " \r\n");
}

}  // namespace
