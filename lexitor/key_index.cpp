// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/key_index.h"

#include <algorithm>
#include <cassert>

namespace glyphora::lexitor {

KeyIndex make_key_index(const DictionaryImage& image, CharLevel level) {
    KeyIndex index;
    index.chars = key_order(image, level);
    index.packed.reserve(index.chars.size());
    for (const std::uint16_t c : index.chars) {
        const std::string_view key = slot_key(image, c);
        index.packed.push_back(packed_key(key.substr(0, 8)));
        if (key.empty()) ++index.keyed_begin;
    }
    // The searches rely on this: key order is the order of the packed
    // numbers too, keyless characters (the number 0) first.
    assert(std::is_sorted(index.packed.begin(), index.packed.end()));
    return index;
}

IndexRange packed_prefix_range(const KeyIndex& index, std::string_view prefix) {
    assert(prefix.find('\0') == std::string_view::npos);
    if (prefix.empty()) return {index.keyed_begin, index.packed.size()};
    const std::size_t n = std::min<std::size_t>(prefix.size(), 8);
    // The keys that begin with the prefix are the numbers from the prefix's
    // own, zero-padded, to the same with every byte behind it 0xFF.
    const std::uint64_t low = packed_key(prefix.substr(0, n));
    const std::uint64_t high = n == 8 ? low : low | (~std::uint64_t{0} >> (8 * n));
    const auto first = std::lower_bound(index.packed.begin(), index.packed.end(), low);
    const auto last = std::upper_bound(first, index.packed.end(), high);
    return {static_cast<std::size_t>(first - index.packed.begin()),
            static_cast<std::size_t>(last - index.packed.begin())};
}

}  // namespace glyphora::lexitor
