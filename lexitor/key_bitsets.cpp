// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/key_bitsets.h"

#include <algorithm>

namespace glyphora::lexitor {

KeyBitsets make_key_bitsets(const std::vector<std::string_view>& keys, std::size_t width) {
    KeyBitsets sets;
    sets.entries = keys.size();
    sets.width = width;
    sets.positions = std::min(width, bitset_positions);
    sets.words = (keys.size() + 63) / 64;
    sets.set_at.assign(sets.positions * 256, -1);
    // Sets only for the bytes that occur: real keys use a few dozen
    // letters, so most of the 256 values at a position have none.
    std::int32_t count = 0;
    for (const std::string_view key : keys) {
        for (std::size_t i = 0; i < std::min(key.size(), sets.positions); ++i) {
            std::int32_t& set = sets.set_at[i * 256 + static_cast<std::uint8_t>(key[i])];
            if (set < 0) set = count++;
        }
    }
    sets.bits.assign(static_cast<std::size_t>(count) * sets.words, 0);
    for (std::size_t e = 0; e < keys.size(); ++e) {
        const std::string_view key = keys[e];
        for (std::size_t i = 0; i < std::min(key.size(), sets.positions); ++i) {
            const auto set = static_cast<std::size_t>(sets.set_at[i * 256 + static_cast<std::uint8_t>(key[i])]);
            sets.bits[set * sets.words + e / 64] |= std::uint64_t{1} << (e % 64);
        }
    }
    sets.pairs = make_pair_lists(keys, sets.positions);
    return sets;
}

}  // namespace glyphora::lexitor
