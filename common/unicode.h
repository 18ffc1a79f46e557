// SPDX-License-Identifier: GPL-3.0-or-later
// The characters of each set in Unicode, for the tables of today's input
// methods, which are UTF-8. The mappings are generated at build time from
// the iconv program's GB2312 and BIG5 converters; the HK order of Big5
// holds the same characters as the ETen order, slot by slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/char_sets.h"

namespace glyphora {

// The code point of a character (index in 0..slot_count-1), or 0 when it
// has none.
std::uint32_t unicode_of(const CharSet& set, CharIndex index);

// The character of a code point in the set, or -1 when the set has none.
int index_of_unicode(const CharSet& set, std::uint32_t code_point);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, std::uint32_t code_point);

// The code point at the start of text and its length in bytes; length 0
// for bytes that are no well-formed UTF-8 (overlong forms, surrogates and
// values past U+10FFFF included).
struct Utf8Char {
    std::uint32_t code_point;
    std::size_t length;
};
// Inline: importers call it for every character of every line.
inline Utf8Char next_utf8(std::string_view text) {
    if (text.empty()) return {0, 0};
    const auto b0 = static_cast<std::uint8_t>(text[0]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length;
    std::uint32_t cp;
    std::uint32_t least;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        cp = cp << 6 | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

}  // namespace glyphora
