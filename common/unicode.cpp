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

namespace {

// Whether the bytes begin a UTF-8 character that more bytes may complete.
bool utf8_prefix(std::string_view s) {
    const auto b0 = static_cast<std::uint8_t>(s[0]);
    if (b0 < 0xC2 || b0 > 0xF4) return false;
    const std::size_t need = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    if (s.size() >= need) return false;
    for (std::size_t k = 1; k < s.size(); ++k)
        if ((static_cast<std::uint8_t>(s[k]) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

void Utf8Scan::feed(std::string_view bytes) {
    if (!well_formed_ || bytes.empty()) return;
    std::size_t i = 0;
    if (!pending_.empty()) {
        // Complete the character begun in the last part.
        const std::size_t had = pending_.size();
        pending_.append(bytes.substr(0, 4 - had));
        const Utf8Char c = next_utf8(pending_);
        if (c.length == 0) {
            well_formed_ = utf8_prefix(pending_);  // still cut short, by a part of one byte or two
            if (!well_formed_ || pending_.size() < 4) return;
        }
        wide_ += c.code_point >= 0x800;
        i = c.length - had;
        pending_.clear();
    }
    while (i < bytes.size()) {
        // ASCII runs go by without a call.
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = next_utf8(bytes.substr(i));
        if (c.length == 0) {
            // A character cut by the end of the part, or no UTF-8.
            if (utf8_prefix(bytes.substr(i))) {
                pending_.assign(bytes.substr(i));
            } else {
                well_formed_ = false;
            }
            return;
        }
        wide_ += c.code_point >= 0x800;
        i += c.length;
    }
}

}  // namespace glyphora
