// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/dictionary_table.h"

namespace glyphora {

// Looks each index up in the set and appends its lead byte, then its trail byte: three characters
// give six bytes, an empty run an empty string.
std::string codes_text(const CharSet& set, const std::uint16_t* first, const std::uint16_t* last) {
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(last - first));
    for (const std::uint16_t* c = first; c < last; ++c) {
        const BytePair b = bytes_of(set, static_cast<CharIndex>(*c));
        text += static_cast<char>(b.lead);
        text += static_cast<char>(b.trail);
    }
    return text;
}

}  // namespace glyphora
