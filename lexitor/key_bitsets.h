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
    // For each two positions p < q <= p + pair_gaps (pair_list_at): the
    // entries whose key holds bytes at both, grouped by those two bytes (as
    // one number, the byte at p high) and in entry order within a group. A
    // token with two fixed bytes near each other, as in "??bf" or "?o?f",
    // then tests the few entries of their group instead of ANDing sets
    // over all. A list is made when a token asks for it (make_pair_list);
    // until then its starts are empty.
    struct PairLists {
        std::vector<std::uint16_t> pairs;   // the pairs that occur, ascending
        std::vector<std::uint32_t> starts;  // group i is entries[starts[i], starts[i + 1])
        std::vector<std::uint16_t> entries;
    };
    std::vector<PairLists> pair_lists;
    std::vector<std::uint64_t> packed;  // packed_key of each entry's key, to test a group's entries
};

// Pair lists are made for positions up to this far apart.
inline constexpr std::size_t pair_gaps = 3;
inline std::size_t pair_list_at(std::size_t p, std::size_t q) { return p * pair_gaps + (q - p - 1); }

// The two positions of the pair list that a token is answered by: its first
// two fixed bytes no more than pair_gaps apart (within the positions that
// have sets), or none. In p, q; false for none.
inline bool token_pair(const KeyBitsets& sets, std::string_view token, std::uint8_t wildkey, std::size_t& p,
                       std::size_t& q) {
    const std::size_t reach = std::min(token.size(), sets.positions);
    p = 0;
    while (p < reach && static_cast<std::uint8_t>(token[p]) == wildkey) ++p;
    for (q = p + 1; q < reach; ++q) {
        if (static_cast<std::uint8_t>(token[q]) == wildkey) continue;
        if (q - p <= pair_gaps) return true;
        p = q;
    }
    return false;
}

// Makes the pair list of the token's pair (token_pair), unless it is made:
// the lists are made for the tokens that ask for them, as a run uses few.
void make_pair_list(KeyBitsets& sets, std::string_view token, std::uint8_t wildkey);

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

// The entries of [begin, end) in the group of the token's pair that hold
// each of its fixed bytes (of the first 8) in their places, emitted in
// order; true when the token is answered so, false when its list is not
// made or its group holds more entries than the words the sets would be
// ANDed over (the sets are then the cheaper way).
template <class Emit>
bool emit_pair_group(const KeyBitsets& sets, std::string_view token, std::uint8_t wildkey, std::size_t begin,
                     std::size_t end, Emit emit) {
    std::size_t p = 0, q = 0;
    if (!token_pair(sets, token, wildkey, p, q)) return false;
    const KeyBitsets::PairLists& lists = sets.pair_lists[pair_list_at(p, q)];
    if (lists.starts.empty()) return false;
    const auto pair =
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(token[p]) << 8 | static_cast<std::uint8_t>(token[q]));
    const auto at = std::lower_bound(lists.pairs.begin(), lists.pairs.end(), pair);
    if (at == lists.pairs.end() || *at != pair) return true;  // no key holds the pair there
    const auto i = static_cast<std::size_t>(at - lists.pairs.begin());
    const std::uint16_t* group = lists.entries.data() + lists.starts[i];
    const std::uint16_t* const group_end = lists.entries.data() + lists.starts[i + 1];
    if (static_cast<std::size_t>(group_end - group) > (end - 1) / 64 - begin / 64) return false;
    std::uint64_t mask = 0, want = 0;
    for (std::size_t j = 0; j < std::min(token.size(), sets.positions); ++j) {
        const auto t = static_cast<std::uint8_t>(token[j]);
        if (t == wildkey) continue;
        mask |= std::uint64_t{0xFF} << (56 - 8 * j);
        want |= std::uint64_t{t} << (56 - 8 * j);
    }
    // The matches are gathered without a branch on each test, a chunk at a
    // time, and emitted after.
    const std::uint64_t* const packed = sets.packed.data();
    std::uint16_t found[64];
    std::size_t n = 0;
    for (group = std::lower_bound(group, group_end, begin); group < group_end && *group < end; ++group) {
        found[n] = *group;
        n += (packed[*group] & mask) == want;
        if (n == std::size(found)) {
            for (std::size_t j = 0; j < n; ++j)
                if (!emit(found[j])) return true;
            n = 0;
        }
    }
    for (std::size_t j = 0; j < n; ++j)
        if (!emit(found[j])) return true;
    return true;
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
    if (emit_pair_group(sets, token, wildkey, begin, end, emit)) return;
    switch (fixed_count) {
    case 1: return emit_common_bits<1>(fixed, fixed_count, begin, end, emit);
    case 2: return emit_common_bits<2>(fixed, fixed_count, begin, end, emit);
    case 3: return emit_common_bits<3>(fixed, fixed_count, begin, end, emit);
    default: return emit_common_bits<4>(fixed, fixed_count, begin, end, emit);
    }
}

}  // namespace glyphora::lexitor
