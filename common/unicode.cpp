// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/unicode.h"

#include <vector>

#include "common/unicode_tables.inc"

namespace glyphora {

namespace {

const std::uint32_t* table_of(const CharSet& set) { return is_big5(set) ? big5_unicode : gb2312_unicode; }

template <std::size_t n>
std::vector<std::uint16_t> reading_table(const CharSet& set, const std::uint32_t (&symbols)[n]) {
    std::vector<std::uint16_t> reading(0x10000, unicode_outside);
    for (const std::uint32_t cp : symbols)
        if (cp < 0x10000) reading[cp] = unicode_symbol(set);
    const std::uint32_t* table = table_of(set);
    for (int i = set.slot_count - 1; i >= 0; --i) {
        if (table[i] != 0 && table[i] < 0x10000) reading[table[i]] = static_cast<std::uint16_t>(i);
    }
    return reading;
}

}  // namespace

std::uint32_t unicode_of(const CharSet& set, CharIndex index) { return table_of(set)[index]; }

// The HK order holds the same characters as the ETen order, slot by slot,
// so both read code points alike.
const std::uint16_t* unicode_reading(const CharSet& set) {
    if (is_big5(set)) {
        static const auto big5 = reading_table(big5_eten_set, big5_symbols);
        return big5.data();
    }
    static const auto gb2312 = reading_table(gb2312_set, gb2312_symbols);
    return gb2312.data();
}

int index_of_unicode(const CharSet& set, std::uint32_t code_point) {
    const std::uint16_t reading = reading_of(set, code_point);
    return reading < set.slot_count ? reading : -1;
}

std::string utf8_fault_warnings(const Utf8Faults& faults, const CharSet& set) {
    const auto said = [](long count, const std::string& what, long line) {
        if (count == 0) return std::string();
        return "Warning: " + std::to_string(count) + " " + what + " passed over, " +
               (count == 1 ? "at line " : "the first at line ") + std::to_string(line) + "\n";
    };
    const bool one_char = faults.outside == 1;
    const bool one_byte = faults.bad_bytes == 1;
    return said(faults.outside,
                std::string(one_char ? "character that " : "characters that ") + set.name + " cannot encode",
                faults.first_outside_line) +
           said(faults.bad_bytes, one_byte ? "byte that is not UTF-8" : "bytes that are not UTF-8",
                faults.first_bad_line);
}

bool utf8_prefix(std::string_view s) {
    const auto b0 = static_cast<std::uint8_t>(s[0]);
    if (b0 < 0xC2 || b0 > 0xF4) return false;
    const std::size_t need = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    if (s.size() >= need) return false;
    for (std::size_t k = 1; k < s.size(); ++k)
        if ((static_cast<std::uint8_t>(s[k]) & 0xC0) != 0x80) return false;
    return true;
}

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
