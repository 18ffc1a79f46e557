// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/key_bitsets.h"

#include <algorithm>
#include <cassert>

#include "common/dictionary_file.h"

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
    // The packed keys, which the pair lists are made from and a group's
    // entries are tested by.
    sets.packed.reserve(keys.size());
    for (const std::string_view key : keys) sets.packed.push_back(packed_key(key.substr(0, 8)));
    sets.pair_lists.resize(sets.positions * pair_gaps);
    return sets;
}

void make_pair_list(KeyBitsets& sets, std::string_view token, std::uint8_t wildkey) {
    std::size_t p = 0, q = 0;
    if (!token_pair(sets, token, wildkey, p, q)) return;
    KeyBitsets::PairLists& lists = sets.pair_lists[pair_list_at(p, q)];
    if (!lists.starts.empty()) return;
    assert(sets.entries <= 0x10000);  // entry numbers fit the lists' 16 bits
    // The entries whose key holds bytes at p and q (a key byte is never 0,
    // and a packed key reads 0 past its key's end), sorted by the pair, entry
    // order kept: a stable counting sort on the second byte, then the first.
    const auto byte_at = [](std::uint64_t packed, std::size_t i) { return packed >> (56 - 8 * i) & 0xFF; };
    std::vector<std::uint32_t> sorted, other;
    for (std::size_t e = 0; e < sets.entries; ++e) {
        const std::uint64_t k = sets.packed[e];
        if (byte_at(k, p) == 0 || byte_at(k, q) == 0) continue;
        sorted.push_back(static_cast<std::uint32_t>(byte_at(k, p) << 24 | byte_at(k, q) << 16 | e));
    }
    other.resize(sorted.size());
    for (const unsigned shift : {16u, 24u}) {
        std::size_t place[257] = {};
        for (const std::uint32_t x : sorted) ++place[(x >> shift & 0xFF) + 1];
        for (std::size_t b = 1; b < 257; ++b) place[b] += place[b - 1];
        for (const std::uint32_t x : sorted) other[place[x >> shift & 0xFF]++] = x;
        sorted.swap(other);
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const auto pair = static_cast<std::uint16_t>(sorted[i] >> 16);
        if (i == 0 || pair != lists.pairs.back()) {
            lists.pairs.push_back(pair);
            lists.starts.push_back(static_cast<std::uint32_t>(i));
        }
        lists.entries.push_back(static_cast<std::uint16_t>(sorted[i] & 0xFFFF));
    }
    lists.starts.push_back(static_cast<std::uint32_t>(sorted.size()));
}

}  // namespace glyphora::lexitor
