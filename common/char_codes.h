// SPDX-License-Identifier: GPL-3.0-or-later
// Numbering of Chinese characters and its conversions to and from the
// external codes: GB 2312, its HZ 7-bit form, QuWei numbers and Big5.
//
// Every conversion is a pure function defined on every input, valid code or
// not; callers accept or reject a character by a range test on the result.
#pragma once

#include <cstdint>
#include <string_view>

namespace glyphora {

// Position of a character within the order of its encoding base.
using CharIndex = std::int16_t;

enum class EncodingBase : std::uint8_t { gb = 1, big5 = 2, gbk = 3, big5_hkscs = 4 };

inline constexpr int gb_slot_count = 6768;      // 72 rows of 94 cells
inline constexpr int big5_level1_count = 5401;  // also the first level-2 index
inline constexpr int big5_level2_count = 7693;  // 49 rows of 157 cells
inline constexpr int big5_slot_count = 13094;

// Order of Big5 level 2: ETen (rows from lead 0xC9) or HK (from 0xC6A1).
enum class Big5Layout { eten, hk };

struct BytePair {
    std::uint8_t lead;
    std::uint8_t trail;
    bool operator==(const BytePair&) const = default;
};

struct QwDigits {
    char d[4];
};

// Inline, as the next one: the loops that read or write characters call
// them once per character.
inline CharIndex gb_index(std::uint8_t lead, std::uint8_t trail) {
    return static_cast<CharIndex>((lead - 0xB0) * 94 + (trail - 0xA1));
}

// index in 0..6767.
inline BytePair gb_bytes(CharIndex index) {
    return {static_cast<std::uint8_t>(0xB0 + index / 94), static_cast<std::uint8_t>(0xA1 + index % 94)};
}

inline CharIndex hz_gb_index(std::uint8_t first, std::uint8_t second) {
    return static_cast<CharIndex>((first - 0x30) * 94 + (second - 0x21));
}
CharIndex qw_index(const char digits[4]);  // four ASCII digits
QwDigits qw_digits(CharIndex index);       // index in 0..6767

// The QuWei digits of any index of the largest set, area and position each
// as two digits or more: a Big5 index has areas of three. Made once, for
// every index, by the arithmetic of qw_digits.
std::string_view qw_text(CharIndex index);

namespace detail {
// Cell of a trail byte within a 157-cell row: 0x40..0x7E are cells 0..62,
// 0xA1..0xFE cells 63..156; other bytes take what the same formulas give.
inline int row_cell(std::uint8_t trail) { return trail < 0x80 ? trail - 0x40 : trail - 0x62; }
}  // namespace detail

// Inline as gb_index: the Big5 text loop calls it once a character.
inline CharIndex big5_index(std::uint8_t lead, std::uint8_t trail, Big5Layout layout) {
    const int code = lead * 256 + trail;
    int index;
    if (code < 0xC67F) {
        index = (lead - 0xA4) * 157 + detail::row_cell(trail);
    } else if (layout == Big5Layout::eten) {
        index = big5_level1_count + (lead - 0xC9) * 157 + detail::row_cell(trail);
    } else if (trail >= 0xA1) {
        index = big5_level1_count + (lead - 0xC6) * 157 + (trail - 0xA1);
    } else {
        // Trails 0x40..0x7E end the row that began at the previous lead byte.
        index = big5_level1_count + (lead - 0xC6) * 157 + (trail - 0x7F);
    }
    return static_cast<CharIndex>(index);
}

namespace detail {
// The two bytes of cell 0..156 of a 157-cell Big5 row.
inline BytePair row_bytes(int lead, int cell) {
    return {static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(cell < 63 ? 0x40 + cell : 0x62 + cell)};
}
}  // namespace detail

// index in 0..13093
inline BytePair big5_bytes(CharIndex index, Big5Layout layout) {
    if (index < big5_level1_count) {
        return detail::row_bytes(0xA4 + index / 157, index % 157);
    }
    const int j = index - big5_level1_count;
    const int row = j / 157;
    const int c = j % 157;
    if (layout == Big5Layout::eten) {
        return detail::row_bytes(0xC9 + row, c);
    }
    if (c < 94) {
        return {static_cast<std::uint8_t>(0xC6 + row), static_cast<std::uint8_t>(0xA1 + c)};
    }
    return {static_cast<std::uint8_t>(0xC7 + row), static_cast<std::uint8_t>(0x40 + (c - 94))};
}

}  // namespace glyphora
