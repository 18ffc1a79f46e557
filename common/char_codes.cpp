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

}  // namespace glyphora
