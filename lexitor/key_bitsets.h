// SPDX-License-Identifier: GPL-3.0-or-later
// For each of the first positions of a key and each byte value, the set of
// entries (of a key index, or the preview records) whose key holds that
// byte there, as a bitset, beside the pair lists of the same entries. A
// wildcard token is answered from the group of two of its fixed bytes near
// each other when that group is small, else by ANDing the sets of its fixed
// bytes a word at a time; a leading wildkey symbol costs no walk over every
// key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexitor/pair_lists.h"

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
    PairLists pairs;                  // the pair lists of the same entries
};

// The sets of the given key texts (entry i's key is keys[i], of at most
// width bytes). A key is in the set of each byte it holds, and in none at
// the positions past its end, where WildToken's rule lets no fixed byte
// match.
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
// holds each fixed byte of the token at its position, as far as the sets
// go; emit returns false to stop. Fixed bytes at positions from
// `positions` on are not tested here: a caller whose token reaches further
// (token.fixed_reach > positions) tests its candidates itself. A fixed byte
// at or past the width matches nothing (no key reaches there).
template <class Emit>
void for_each_candidate(const KeyBitsets& sets, const WildToken& token, std::size_t begin, std::size_t end, Emit emit) {
    const std::uint64_t* fixed[bitset_positions];
    std::size_t fixed_count = 0;
    if (token.fixed_reach > sets.width) return;
    for (std::size_t i = 0; i < std::min(token.fixed_reach, sets.positions); ++i) {
        if (!token.fixed(i)) continue;
        const std::int32_t set = sets.set_at[i * 256 + static_cast<std::uint8_t>(token.text[i])];
        if (set < 0) return;
        fixed[fixed_count++] = &sets.bits[static_cast<std::size_t>(set) * sets.words];
    }
    if (fixed_count == 0) {
        for (std::size_t e = begin; e < end; ++e)
            if (!emit(e)) return;
        return;
    }
    if (begin >= end) return;
    // A token with two fixed bytes near each other whose group is smaller
    // than the words the sets would be ANDed over.
    if (emit_pair_group(sets.pairs, token, begin, end, (end - 1) / 64 - begin / 64, emit)) return;
    switch (fixed_count) {
    case 1: return emit_common_bits<1>(fixed, fixed_count, begin, end, emit);
    case 2: return emit_common_bits<2>(fixed, fixed_count, begin, end, emit);
    case 3: return emit_common_bits<3>(fixed, fixed_count, begin, end, emit);
    default: return emit_common_bits<4>(fixed, fixed_count, begin, end, emit);
    }
}

}  // namespace glyphora::lexitor
