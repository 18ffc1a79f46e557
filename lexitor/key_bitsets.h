// SPDX-License-Identifier: GPL-3.0-or-later
// For each of the first positions of a key and each byte value, the set of
// entries (of a key index, or the preview records) whose key holds that
// byte there, as a bitset, and the entries grouped by the two bytes at each
// position. A wildcard token is answered by testing the group of two of its
// fixed bytes side by side when that group is small, else by ANDing the
// sets of its fixed bytes a word at a time; a leading wildkey symbol costs
// no walk over every key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace glyphora::lexitor {

// Sets are kept for this many key positions at most; bytes further on are
// tested by the caller.
inline constexpr std::size_t bitset_positions = 8;

struct KeyBitsets {
    std::size_t entries = 0;
    std::size_t width = 0;      // the width of the keys' fields
    std::size_t positions = 0;  // positions with sets: min(width, bitset_positions)
    std::size_t words = 0;      // 64-bit words of one set
    // The number of the set for [position * 256 + byte], -1 when no entry
    // holds the byte there.
    std::vector<std::int32_t> set_at;
    std::vector<std::uint64_t> bits;  // the sets, one after the other
    // For each position p < positions - 1: the entries whose key holds two
    // bytes at p and p + 1, grouped by those two bytes (as one number, the
    // first byte high) and in entry order within a group. A token with two
    // fixed bytes side by side, as in "??bf", then tests the few entries
    // of their group instead of ANDing sets over all.
    struct PairLists {
        std::vector<std::uint16_t> pairs;   // the pairs that occur, ascending
        std::vector<std::uint32_t> starts;  // group i is entries[starts[i], starts[i + 1])
        std::vector<std::uint16_t> entries;
    };
    std::vector<PairLists> pair_lists;
    std::vector<std::uint64_t> packed;  // packed_key of each entry's key, to test a group's entries
};

// The sets of the given key texts (entry i's key is keys[i], of at most
// width bytes), each key's bytes behind its end counting as no byte.
KeyBitsets make_key_bitsets(const std::vector<std::string_view>& keys, std::size_t width);

// Emits, in order, the entries of [begin, end) whose bit is set in each of
// the count sets. The first K (at most count) are ANDed for every word, K
// fixed at compile time so that this loop holds no inner loop; the others
// only where a bit is left.
template <std::size_t K, class Emit>
void emit_common_bits(const std::uint64_t* const* sets, std::size_t count, std::size_t begin, std::size_t end,
                      Emit emit) {
    const std::size_t first_word = begin / 64, last_word = (end - 1) / 64;
    for (std::size_t w = first_word; w <= last_word; ++w) {
        std::uint64_t x = sets[0][w];
        for (std::size_t k = 1; k < K; ++k) x &= sets[k][w];
        if (x == 0) continue;
        for (std::size_t k = K; k < count; ++k) x &= sets[k][w];
        if (w == first_word) x &= ~std::uint64_t{0} << (begin % 64);
        if (w == last_word && end % 64 != 0) x &= ~(~std::uint64_t{0} << (end % 64));
        for (; x != 0; x &= x - 1) {
            if (!emit(w * 64 + static_cast<std::size_t>(__builtin_ctzll(x)))) return;
        }
    }
}

// Calls emit(entry) for the entries of [begin, end), in order, whose key
// holds each byte of the token that is not the wildkey symbol at its
// position, as far as the sets go; emit returns false to stop. Fixed bytes
// at positions from `positions` on are not tested here: a caller with a
// token that long tests its candidates itself. A fixed byte at or past the
// width matches nothing (a field reads NUL there).
template <class Emit>
void for_each_candidate(const KeyBitsets& sets, std::string_view token, std::uint8_t wildkey, std::size_t begin,
                        std::size_t end, Emit emit) {
    const std::uint64_t* fixed[bitset_positions];
    std::size_t fixed_count = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto t = static_cast<std::uint8_t>(token[i]);
        if (t == wildkey) continue;
        if (i >= sets.width) return;
        if (i >= sets.positions) continue;
        const std::int32_t set = sets.set_at[i * 256 + t];
        if (set < 0) return;
        fixed[fixed_count++] = &sets.bits[static_cast<std::size_t>(set) * sets.words];
    }
    if (fixed_count == 0) {
        for (std::size_t e = begin; e < end; ++e)
            if (!emit(e)) return;
        return;
    }
    if (begin >= end) return;
    // The group of the first two fixed bytes side by side, when it holds
    // fewer entries than the words the sets would be ANDed over: each of
    // its entries in the range is tested against the token.
    for (std::size_t p = 0; p + 1 < std::min(token.size(), sets.positions); ++p) {
        const auto t0 = static_cast<std::uint8_t>(token[p]), t1 = static_cast<std::uint8_t>(token[p + 1]);
        if (t0 == wildkey || t1 == wildkey) continue;
        const KeyBitsets::PairLists& lists = sets.pair_lists[p];
        const auto pair = static_cast<std::uint16_t>(t0 << 8 | t1);
        const auto at = std::lower_bound(lists.pairs.begin(), lists.pairs.end(), pair);
        if (at == lists.pairs.end() || *at != pair) return;  // no key holds the pair there
        const auto i = static_cast<std::size_t>(at - lists.pairs.begin());
        const std::uint16_t* group = lists.entries.data() + lists.starts[i];
        const std::uint16_t* const group_end = lists.entries.data() + lists.starts[i + 1];
        if (static_cast<std::size_t>(group_end - group) > (end - 1) / 64 - begin / 64) break;
        // An entry matches when its packed key holds the token's fixed
        // bytes (of the first 8) in their places. The matches are gathered
        // without a branch on each test, a chunk at a time, and emitted after.
        std::uint64_t mask = 0, want = 0;
        for (std::size_t j = 0; j < std::min(token.size(), sets.positions); ++j) {
            const auto t = static_cast<std::uint8_t>(token[j]);
            if (t == wildkey) continue;
            mask |= std::uint64_t{0xFF} << (56 - 8 * j);
            want |= std::uint64_t{t} << (56 - 8 * j);
        }
        const std::uint64_t* const packed = sets.packed.data();
        std::uint16_t found[64];
        std::size_t n = 0;
        for (group = std::lower_bound(group, group_end, begin); group < group_end && *group < end; ++group) {
            found[n] = *group;
            n += (packed[*group] & mask) == want;
            if (n == std::size(found)) {
                for (std::size_t j = 0; j < n; ++j)
                    if (!emit(found[j])) return;
                n = 0;
            }
        }
        for (std::size_t j = 0; j < n; ++j)
            if (!emit(found[j])) return;
        return;
    }
    switch (fixed_count) {
    case 1: return emit_common_bits<1>(fixed, fixed_count, begin, end, emit);
    case 2: return emit_common_bits<2>(fixed, fixed_count, begin, end, emit);
    case 3: return emit_common_bits<3>(fixed, fixed_count, begin, end, emit);
    default: return emit_common_bits<4>(fixed, fixed_count, begin, end, emit);
    }
}

}  // namespace glyphora::lexitor
