// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/key_escape.h"

#include <gtest/gtest.h>

#include "common/fatal.h"
#include "tests/support/test_bytes.h"

using namespace glyphora;

namespace {

// Decodes a buffer holding the text and its NUL, and returns the whole
// buffer afterwards, so the bytes behind the new terminator are checked too.
std::string decode(std::string text) {
    text.push_back('\0');
    unescape_key(text.data(), 0);
    return text;
}

TEST(KeyEscape, DecodesInPlaceAndKeepsTail) {
    const struct {
        std::string text;
        std::string buffer;  // the whole buffer after decoding
    } cases[] = {
        {"abc", bytes("abc\0", 4)},
        {"a\\101b", bytes("aAb\0"
                          "1b\0",
                          7)},
        {"\\\\x", bytes("\\x\0\0", 4)},
        {"\\x", bytes("x\0\0", 3)},
        {"ab\\", bytes("ab\0\0", 4)},
        {"\\040\\043", bytes(" #\0"
                             "0\\043\0",
                             9)},
        {"\\177", bytes("\x7F\0"
                        "77\0",
                        5)},
        {"a\\000b", bytes("a\0"
                          "000b\0",
                          7)},  // a result of 0 ends the key
        {"\\#x", bytes("#x\0\0", 4)},
        {"\\\xB0", bytes("\xB0\0\0", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.text), c.buffer) << c.text;
    }
}

TEST(KeyEscape, DigitEscapesAreInvalid) {
    for (const std::string text : {"\\2", "\\08", "\\179", "a\\9b", "\\1", "\\01"}) {
        std::string buf = text + '\0';
        try {
            unescape_key(buf.data(), 42);
            ADD_FAILURE() << text << " was accepted";
        } catch (const Fatal& f) {
            EXPECT_EQ(f.exit_code, 1);
            EXPECT_EQ(f.message, "Error input keys at line: 42\n");
        }
    }
}

// Keys are written so that the key scan and unescape_key give them back.
TEST(KeyEscape, EscapedKeys) {
    const struct {
        std::string key;
        TableSection section;
        std::optional<std::string> written;
    } cases[] = {
        {"abc", TableSection::dictionary, "abc"},
        {"", TableSection::dictionary, ""},
        {"a b", TableSection::dictionary, "a\\040b"},
        {"\t\x01\n", TableSection::dictionary, "\\011\\001\\012"},
        {"#a#", TableSection::dictionary, "\\#a#"},
        {"*a", TableSection::preview, "\\*a"},
        {"a\\2", TableSection::dictionary, "a\\\\2"},
        {"\x7F", TableSection::dictionary, "\\177"},
        {" 5", TableSection::dictionary, "\\0405"},
        {"BEGINDICTIONARY", TableSection::preview, "\\BEGINDICTIONARY"},
        {"BEGINDICTIONARY", TableSection::dictionary, "BEGINDICTIONARY"},
        {"BEGINPREVIEW", TableSection::preview, "BEGINPREVIEW"},
        {"a\xB0", TableSection::dictionary, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_key(c.key, c.section), c.written) << c.key;
}

}  // namespace
