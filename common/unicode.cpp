// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/unicode.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "common/unicode_tables.inc"

namespace glyphora {

namespace {

const std::uint32_t* table_of(const CharSet& set) {
    switch (set.id) {
    case CharSetId::big5_eten:
    case CharSetId::big5_hk: return big5_unicode;
    case CharSetId::gbk: return gbk_unicode;
    case CharSetId::big5_hkscs: return big5_hkscs_unicode;
    case CharSetId::gb2312: break;
    }
    return gb2312_unicode;
}

// How code points read in one set: the Basic Multilingual Plane as a
// table, the planes beyond (Big5-HKSCS has characters there) as a sorted
// list.
struct Reading {
    std::vector<std::uint16_t> bmp;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> beyond;
};

// preferred: pairs of a code point that several slots map to and the slot
// whose code iconv writes for it, which then reads it; a 0 ends them.
// Elsewhere the lower index wins where slots share a code point.
Reading make_reading(const CharSet& set, const std::uint32_t* symbols, std::size_t symbol_count,
                     const std::uint32_t* preferred = nullptr) {
    Reading r;
    r.bmp.assign(0x10000, unicode_outside);
    for (std::size_t i = 0; i < symbol_count; ++i)
        if (symbols[i] < 0x10000) r.bmp[symbols[i]] = unicode_symbol(set);
    std::map<std::uint32_t, std::uint16_t> beyond;
    const auto read_as = [&](std::uint32_t cp, std::uint16_t index) {
        if (cp < 0x10000) {
            r.bmp[cp] = index;
        } else {
            beyond[cp] = index;
        }
    };
    const std::uint32_t* table = table_of(set);
    for (int i = set.slot_count - 1; i >= 0; --i)
        if (table[i] != 0) read_as(table[i], static_cast<std::uint16_t>(i));
    for (const std::uint32_t* p = preferred; p != nullptr && *p != 0; p += 2)
        read_as(p[0], static_cast<std::uint16_t>(p[1]));
    r.beyond.assign(beyond.begin(), beyond.end());
    return r;
}

// Each set's reading is made the first time the set is asked. The HK
// order holds the same characters as the ETen order, slot by slot, so
// both read code points alike.
const Reading& reading_table(const CharSet& set) {
    switch (set.id) {
    case CharSetId::big5_eten:
    case CharSetId::big5_hk: {
        static const Reading big5 = make_reading(big5_eten_set, big5_symbols, std::size(big5_symbols));
        return big5;
    }
    case CharSetId::gbk: {
        static const Reading gbk = make_reading(gbk_set, nullptr, 0, gbk_preferred);
        return gbk;
    }
    case CharSetId::big5_hkscs: {
        static const Reading hkscs = make_reading(big5_hkscs_set, nullptr, 0, big5_hkscs_preferred);
        return hkscs;
    }
    case CharSetId::gb2312: break;
    }
    static const Reading gb2312 = make_reading(gb2312_set, gb2312_symbols, std::size(gb2312_symbols));
    return gb2312;
}

}  // namespace

std::uint32_t unicode_of(const CharSet& set, CharIndex index) { return table_of(set)[index]; }

CodePointPair code_point_pair(const CharSet& set, CharIndex index) {
    if (set.id != CharSetId::big5_hkscs) return {};
    // Ê and ê with a macron (U+0304) or a caron (U+030C) above.
    static constexpr struct {
        std::uint8_t lead, trail;
        CodePointPair points;
    } pairs[] = {{0x88, 0x62, {0x00CA, 0x0304}},
                 {0x88, 0x64, {0x00CA, 0x030C}},
                 {0x88, 0xA3, {0x00EA, 0x0304}},
                 {0x88, 0xA5, {0x00EA, 0x030C}}};
    const BytePair code = bytes_of(set, index);
    for (const auto& p : pairs)
        if (p.lead == code.lead && p.trail == code.trail) return p.points;
    return {};
}

const std::uint16_t* unicode_reading(const CharSet& set) { return reading_table(set).bmp.data(); }

std::uint16_t reading_beyond(const CharSet& set, std::uint32_t code_point) {
    const auto& beyond = reading_table(set).beyond;
    const auto it =
        std::lower_bound(beyond.begin(), beyond.end(), std::pair<std::uint32_t, std::uint16_t>{code_point, 0});
    return it != beyond.end() && it->first == code_point ? it->second : unicode_outside;
}

int index_of_unicode(const CharSet& set, std::uint32_t code_point) {
    const std::uint16_t reading = reading_of(set, code_point);
    return reading < set.slot_count ? reading : -1;
}

std::string utf8_fault_warnings(const Utf8Faults& faults, const CharSet& set) {
    const std::string cannot = std::string(set.name) + " cannot encode passed over";
    return tally_warning(faults.outside, "character that " + cannot, "characters that " + cannot,
                         TallyLines::first_or_only) +
           tally_warning(faults.bad_bytes, "byte that is not UTF-8 passed over", "bytes that are not UTF-8 passed over",
                         TallyLines::first_or_only);
}

TextCharacters characters_of(std::string_view text) {
    const Utf8Char first = next_utf8(text);
    if (first.length == 0) return {};
    TextCharacters t{first.code_point, 1};
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = first.length; i < text.size(); ++t.count) {
        // The three-byte forms with a lead of E1..EC or EE..EF, which most
        // Chinese text is made of, are well formed whenever two
        // continuation bytes follow: none of them is overlong or a
        // surrogate. Other forms go through next_utf8.
        const std::uint8_t b = s[i];
        if (i + 2 < text.size() && b >= 0xE1 && b <= 0xEF && b != 0xED && (s[i + 1] & 0xC0) == 0x80 &&
            (s[i + 2] & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        const std::size_t n = next_utf8(text.substr(i)).length;
        if (n == 0) return {};
        i += n;
    }
    return t;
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
