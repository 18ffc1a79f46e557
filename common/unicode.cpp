// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/unicode.h"

#include <vector>

#include "common/unicode_tables.inc"

namespace glyphora {

namespace {

const std::uint32_t* table_of(const CharSet& set) { return is_big5(set) ? big5_unicode : gb2312_unicode; }

// The reverse of a table over the Basic Multilingual Plane, where every
// character of both sets lies: the index of each code point, or no_index.
// The first index wins where two characters map to one code point.
constexpr std::uint16_t no_index = 0xFFFF;

std::vector<std::uint16_t> reverse_of(const std::uint32_t* table, int count) {
    std::vector<std::uint16_t> reverse(0x10000, no_index);
    for (int i = count - 1; i >= 0; --i) {
        if (table[i] != 0 && table[i] < 0x10000) reverse[table[i]] = static_cast<std::uint16_t>(i);
    }
    return reverse;
}

}  // namespace

std::uint32_t unicode_of(const CharSet& set, CharIndex index) { return table_of(set)[index]; }

// Each reverse table is made the first time its set is asked.
static const std::vector<std::uint16_t>& gb2312_reverse() {
    static const auto reverse = reverse_of(gb2312_unicode, gb2312_set.slot_count);
    return reverse;
}

static const std::vector<std::uint16_t>& big5_reverse() {
    static const auto reverse = reverse_of(big5_unicode, big5_eten_set.slot_count);
    return reverse;
}

int index_of_unicode(const CharSet& set, std::uint32_t code_point) {
    if (code_point >= 0x10000) return -1;
    const std::uint16_t index = (is_big5(set) ? big5_reverse() : gb2312_reverse())[code_point];
    return index == no_index ? -1 : index;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace glyphora
