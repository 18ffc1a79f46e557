#include "char_codes.h"

namespace glyphora {

CharIndex gb_index(std::uint8_t lead, std::uint8_t trail) {
    return static_cast<CharIndex>((lead - 0xB0) * 94 + (trail - 0xA1));
}

BytePair gb_bytes(CharIndex index) {
    return {static_cast<std::uint8_t>(0xB0 + index / 94),
            static_cast<std::uint8_t>(0xA1 + index % 94)};
}

CharIndex hz_gb_index(std::uint8_t first, std::uint8_t second) {
    return static_cast<CharIndex>((first - 0x30) * 94 + (second - 0x21));
}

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
int row_cell(std::uint8_t trail) {
    return trail < 0x80 ? trail - 0x40 : trail - 0x62;
}

BytePair row_bytes(int lead, int cell) {
    return {static_cast<std::uint8_t>(lead),
            static_cast<std::uint8_t>(cell < 63 ? 0x40 + cell : 0x62 + cell)};
}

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

BytePair big5_bytes(CharIndex index, Big5Layout layout) {
    if (index < big5_level1_count) {
        return row_bytes(0xA4 + index / 157, index % 157);
    }
    const int j = index - big5_level1_count;
    const int row = j / 157;
    const int c = j % 157;
    if (layout == Big5Layout::eten) {
        return row_bytes(0xC9 + row, c);
    }
    if (c < 94) {
        return {static_cast<std::uint8_t>(0xC6 + row), static_cast<std::uint8_t>(0xA1 + c)};
    }
    return {static_cast<std::uint8_t>(0xC7 + row), static_cast<std::uint8_t>(0x40 + (c - 94))};
}

}  // namespace glyphora
