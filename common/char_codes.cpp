// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/char_codes.h"

namespace glyphora {

CharIndex qw_index(const char digits[4]) {
    const int area = 10 * (digits[0] - '0') + (digits[1] - '0');
    const int position = 10 * (digits[2] - '0') + (digits[3] - '0');
    return static_cast<CharIndex>((area - 16) * 94 + (position - 1));
}

QwDigits qw_digits(CharIndex index) {
    const int area = index / 94 + 16;
    const int position = index % 94 + 1;
    return {{static_cast<char>('0' + area / 10), static_cast<char>('0' + area % 10),
             static_cast<char>('0' + position / 10), static_cast<char>('0' + position % 10)}};
}

namespace {

// Cell of a trail byte within a 157-cell row: 0x40..0x7E are cells 0..62,
// 0xA1..0xFE cells 63..156; other bytes take what the same formulas give.
int row_cell(std::uint8_t trail) { return trail < 0x80 ? trail - 0x40 : trail - 0x62; }

}  // namespace

CharIndex big5_index(std::uint8_t lead, std::uint8_t trail, Big5Layout layout) {
    const int code = lead * 256 + trail;
    int index;
    if (code < 0xC67F) {
        index = (lead - 0xA4) * 157 + row_cell(trail);
    } else if (layout == Big5Layout::eten) {
        index = big5_level1_count + (lead - 0xC9) * 157 + row_cell(trail);
    } else if (trail >= 0xA1) {
        index = big5_level1_count + (lead - 0xC6) * 157 + (trail - 0xA1);
    } else {
        // Trails 0x40..0x7E end the row that began at the previous lead byte.
        index = big5_level1_count + (lead - 0xC6) * 157 + (trail - 0x7F);
    }
    return static_cast<CharIndex>(index);
}

}  // namespace glyphora
