#include "dictionary_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "char_codes.h"
#include "run_program.h"
#include "text_stream.h"

using namespace glyphora;

namespace {

TEST(DictionaryFile, HeaderBytes) {
    const struct {
        DicHeader header;
        std::array<std::uint8_t, 5> bytes;
    } cases[] = {
        {{1, 4, '?', 0}, {1, 4, 0x3F, 0, 0}},
        {{2, 8, 0, 300}, {2, 8, 0, 0x01, 0x2C}},
        {{1, 5, '*', 266}, {1, 5, '*', 0x01, 0x0A}},
        {{1, 4, '?', 65535}, {1, 4, '?', 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        const auto stored = encode_header(c.header);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(stored[i], c.bytes[i]) << i;
        for (std::size_t i = 5; i < header_size; ++i) EXPECT_EQ(stored[i], 0);
        const DicHeader back = decode_header(stored.data());
        EXPECT_EQ(back.base, c.header.base);
        EXPECT_EQ(back.max_key_len, c.header.max_key_len);
        EXPECT_EQ(back.wildkey, c.header.wildkey);
        EXPECT_EQ(back.preview_len, c.header.preview_len);
    }
}

TEST(DictionaryFile, KeyTextLength) {
    EXPECT_EQ(key_text_length("abcd", 4), 4u);
    EXPECT_EQ(key_text_length("ab\0x", 4), 2u);
    EXPECT_EQ(key_text_length("\0abc", 4), 0u);
}

// A Big5 dictionary read with its levels joined holds the same slots, level
// 2 right behind level 1, and the same preview; a file cut short inside
// level 2 reads as zeros there either way.
TEST(DictionaryFile, JoinedLevels) {
    const std::size_t width = 5;
    std::string file(header_size, '\0');
    file[0] = 2;
    file[1] = char(width);
    file[4] = char(width + 2);
    for (std::size_t i = 0; i < big5_slot_count * width; ++i) file += char('a' + i % 23);
    file += "pqrstXY";
    for (const std::size_t cut : {file.size(), header_size + (big5_level1_count + 10) * width}) {
        const std::string stored = file.substr(0, cut);
        const int split_fd = memory_file(stored), joined_fd = memory_file(stored);
        TextReader split_in = make_direct_reader(split_fd), joined_in = make_direct_reader(joined_fd);
        const DictionaryImage split = read_dictionary(split_in);
        const DictionaryImage joined = read_dictionary(joined_in, true);
        ::close(split_fd);
        ::close(joined_fd);
        EXPECT_EQ(split.whole, cut == file.size());
        EXPECT_EQ(joined.whole, split.whole);
        EXPECT_TRUE(joined.table2.empty());
        ASSERT_EQ(joined.table1.size(), big5_slot_count * width + 8);
        const std::size_t level1 = big5_level1_count * width;
        EXPECT_EQ(std::string(joined.table1.begin(), joined.table1.begin() + level1),
                  std::string(split.table1.begin(), split.table1.begin() + level1));
        EXPECT_EQ(std::string(joined.table1.begin() + level1, joined.table1.end()),
                  std::string(split.table2.begin(), split.table2.end()));
        EXPECT_EQ(std::string(joined.dic_pre.begin(), joined.dic_pre.end()),
                  std::string(split.dic_pre.begin(), split.dic_pre.end()));
    }
}

}  // namespace
