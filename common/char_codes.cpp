// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/char_codes.h"

#include <vector>

#include "common/char_sets.h"

namespace glyphora {

// Nothing is checked here: "1601" gives 0 and "5594" gives 39 * 94 + 93 = 3759, while "0101" gives
// -1410, which a caller has to turn away by range.
CharIndex qw_index(const char digits[4]) {
    const int area = 10 * (digits[0] - '0') + (digits[1] - '0');
    const int position = 10 * (digits[2] - '0') + (digits[3] - '0');
    return static_cast<CharIndex>((area - 16) * 94 + (position - 1));
}

QwDigits qw_digits(CharIndex index) {
    // Two digits hold the area only up to index 7895; from 7896 on it is 100 or more.
    const int area = index / 94 + 16;
    const int position = index % 94 + 1;
    return {{static_cast<char>('0' + area / 10), static_cast<char>('0' + area % 10),
             static_cast<char>('0' + position / 10), static_cast<char>('0' + position % 10)}};
}

// The table is filled on the first call and the view points into it, so the view outlives the call
// but has no terminating NUL.
std::string_view qw_text(CharIndex index) {
    // Five bytes an index, the digits from the first that is used.
    static const std::vector<char> digits = [] {
        std::vector<char> all(static_cast<std::size_t>(most_slots) * 5);
        for (int i = 0; i < most_slots; ++i) {
            const int area = i / 94 + 16;
            const int position = i % 94 + 1;
            char* d = &all[static_cast<std::size_t>(i) * 5];
            d[0] = static_cast<char>('0' + area / 100);
            d[1] = static_cast<char>('0' + area / 10 % 10);
            d[2] = static_cast<char>('0' + area % 10);
            d[3] = static_cast<char>('0' + position / 10);
            d[4] = static_cast<char>('0' + position % 10);
        }
        return all;
    }();
    const std::size_t at = static_cast<std::size_t>(index) * 5;
    // Index 0 is stored as "01601" and skips the zero to read "1601"; index 7896, area 100, reads
    // "10001".
    return index / 94 + 16 < 100 ? std::string_view(&digits[at + 1], 4) : std::string_view(&digits[at], 5);
}

}  // namespace glyphora
