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

// Whether a stream of bytes, fed a part at a time, is well-formed UTF-8 as
// a whole, and how many of its characters take 3 or 4 bytes (code points
// from U+0800): text of today's systems given where GB or Big5 is read is
// told by that. It stops at the first byte that is no UTF-8, so that GB
// and Big5 text, which meets one at once, costs next to nothing.
class Utf8Scan {
public:
    void feed(std::string_view bytes);
    // True once the stream ended without a byte that is no UTF-8 and held
    // at least `wide` characters of 3 or 4 bytes.
    bool looks_like_utf8(long wide = 8) const { return well_formed_ && pending_.empty() && wide_ >= wide; }
    bool well_formed() const { return well_formed_; }

private:
    bool well_formed_ = true;
    long wide_ = 0;
    std::string pending_;  // a character cut by the end of a part
};

}  // namespace glyphora
