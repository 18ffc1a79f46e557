// SPDX-License-Identifier: GPL-3.0-or-later
// For each two key positions p < q no more than pair_gaps apart, the
// entries (of a key index, or the preview records) whose key holds bytes at
// both, grouped by those two bytes and in entry order within a group. A
// wildcard token with two fixed bytes near each other, as in "??bf" or
// "?o?f", is answered by testing the few entries of their group against its
// fixed bytes, instead of ANDing bitsets over every entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "lexitor/wild_token.h"

namespace glyphora::lexitor {

// Lists are made for positions up to this far apart.
inline constexpr std::size_t pair_gaps = 3;

struct PairList {
    std::vector<std::uint16_t> pairs;   // the pairs that occur (the byte at p high), ascending
    std::vector<std::uint32_t> starts;  // group i is entries[starts[i], starts[i + 1]); empty until made
    std::vector<std::uint16_t> entries;
};

struct PairLists {
    std::size_t positions = 0;  // key positions the lists may cover: at most 8
    // The packed_key of each entry's key, which the lists are made from and
    // a group's entries are tested by: key bytes are never 0, so a byte of
    // 0 in it is past its key's end.
    std::vector<std::uint64_t> packed;
    std::vector<PairList> lists;  // by pair_list_at(p, q)
};

inline std::size_t pair_list_at(std::size_t p, std::size_t q) { return p * pair_gaps + (q - p - 1); }

// The lists of the given key texts (entry i's key is keys[i]) over their
// first positions (at most 8), none made yet.
PairLists make_pair_lists(const std::vector<std::string_view>& keys, std::size_t positions);

// The two positions of the list that a token is answered by: its first two
// fixed bytes no more than pair_gaps apart, within the positions. In p, q;
// false for none.
inline bool token_pair(const PairLists& pl, const WildToken& token, std::size_t& p, std::size_t& q) {
    const std::size_t reach = std::min(token.text.size(), pl.positions);
    p = 0;
    while (p < reach && !token.fixed(p)) ++p;
    for (q = p + 1; q < reach; ++q) {
        if (!token.fixed(q)) continue;
        if (q - p <= pair_gaps) return true;
        p = q;
    }
    return false;
}

// Makes the list of the token's pair (token_pair), unless it is made: the
// lists are made for the tokens that ask for them, as a run uses few.
void make_pair_list(PairLists& pl, const WildToken& token);

// The entries of [begin, end) in the group of the token's pair that hold
// each of its fixed bytes (of the first 8 positions) in their places,
// emitted in order; true when the token is answered so, false when its
// list is not made or its group holds more than most entries (the caller
// then has a cheaper way). emit returns false to stop.
template <class Emit>
bool emit_pair_group(const PairLists& pl, const WildToken& token, std::size_t begin, std::size_t end, std::size_t most,
                     Emit emit) {
    std::size_t p = 0, q = 0;
    if (!token_pair(pl, token, p, q)) return false;
    const PairList& list = pl.lists[pair_list_at(p, q)];
    if (list.starts.empty()) return false;
    const auto pair = static_cast<std::uint16_t>(static_cast<std::uint8_t>(token.text[p]) << 8 |
                                                 static_cast<std::uint8_t>(token.text[q]));
    const auto at = std::lower_bound(list.pairs.begin(), list.pairs.end(), pair);
    if (at == list.pairs.end() || *at != pair) return true;  // no key holds the pair there
    const auto i = static_cast<std::size_t>(at - list.pairs.begin());
    const std::uint16_t* group = list.entries.data() + list.starts[i];
    const std::uint16_t* const group_end = list.entries.data() + list.starts[i + 1];
    if (static_cast<std::size_t>(group_end - group) > most) return false;
    // The group's entries are tested by the token's fixed bytes of the
    // first 8 positions; a caller whose token reaches further tests its
    // candidates whole.
    // The matches are gathered without a branch on each test, a chunk at a
    // time, and emitted after.
    const std::uint64_t* const packed = pl.packed.data();
    std::uint16_t found[64];
    std::size_t n = 0;
    for (group = std::lower_bound(group, group_end, begin); group < group_end && *group < end; ++group) {
        found[n] = *group;
        n += token.matches_packed(packed[*group]);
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

}  // namespace glyphora::lexitor
