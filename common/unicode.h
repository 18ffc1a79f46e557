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
Utf8Char next_utf8(std::string_view text);

}  // namespace glyphora
