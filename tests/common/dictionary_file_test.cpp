#include "dictionary_file.h"

#include <gtest/gtest.h>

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

}  // namespace
