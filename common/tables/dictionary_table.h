// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of a dictionary as the lines of a table take them: each key
// with its characters, in key order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"

namespace glyphora {

// The keys of a dictionary in key order (order is key_order of its slots),
// each with its characters in code order: visit(key, first, last) for each
// run [first, last) of order that shares one key text. Characters without a
// key are passed over.
template <class Visit>
void for_each_key(const DictionaryImage& image, const std::vector<std::uint16_t>& order, Visit visit) {
    for (std::size_t first = 0; first < order.size();) {
        const std::string_view key = slot_key(image, order[first]);
        std::size_t last = first + 1;
        while (last < order.size() && slot_key(image, order[last]) == key) ++last;
        if (!key.empty()) visit(key, order.data() + first, order.data() + last);
        first = last;
    }
}

// The code bytes of the characters [first, last) of the set, one after the
// other: the characters of a line of a table in the set's codes.
std::string codes_text(const CharSet& set, const std::uint16_t* first, const std::uint16_t* last);

}  // namespace glyphora
