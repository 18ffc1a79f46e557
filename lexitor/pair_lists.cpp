// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/pair_lists.h"

#include <cassert>

#include "common/dictionary_file.h"

namespace glyphora::lexitor {

// Keys are packed once, up to 8 bytes each, and the list of a position pair is built only when a
// token first needs it. make_pair_lists has to run first, since it sizes the table that
// make_pair_list indexes by the pair from token_pair. emit_pair_group then reads the finished
// list, and declines the token while the list's starts are empty.
PairLists make_pair_lists(const std::vector<std::string_view>& keys, std::size_t positions) {
    assert(positions <= 8);
    PairLists pl;
    pl.positions = positions;
    pl.packed.reserve(keys.size());
    for (const std::string_view key : keys) {
        assert(key.find('\0') == std::string_view::npos);
        pl.packed.push_back(packed_key(key.substr(0, 8)));
    }
    pl.lists.resize(positions * pair_gaps);
    return pl;
}

void make_pair_list(PairLists& pl, const WildToken& token) {
    std::size_t p = 0, q = 0;
    if (!token_pair(pl, token, p, q)) return;
    PairList& list = pl.lists[pair_list_at(p, q)];
    // Non-empty starts mark a list as made. Even a list without entries gets its closing bound
    // below, so it is not built again.
    if (!list.starts.empty()) return;
    assert(pl.packed.size() <= 0x10000);  // entry numbers fit the lists' 16 bits
    // The entries whose key holds bytes at p and q, sorted by the pair,
    // entry order kept: a stable counting sort on the second byte, then the
    // first.
    const auto byte_at = [](std::uint64_t packed, std::size_t i) { return packed >> (56 - 8 * i) & 0xFF; };
    std::vector<std::uint32_t> sorted, other;
    for (std::size_t e = 0; e < pl.packed.size(); ++e) {
        const std::uint64_t k = pl.packed[e];
        if (byte_at(k, p) == 0 || byte_at(k, q) == 0) continue;
        // The pair sits in the top 16 bits and the entry number in the low 16: "b" and "f" in
        // entry 5 give 0x62660005.
        sorted.push_back(static_cast<std::uint32_t>(byte_at(k, p) << 24 | byte_at(k, q) << 16 | e));
    }
    other.resize(sorted.size());
    for (const unsigned shift : {16u, 24u}) {
        // Counts go one slot up, so that after the running sum place[b] is where byte b's first
        // element goes.
        std::size_t place[257] = {};
        for (const std::uint32_t x : sorted) ++place[(x >> shift & 0xFF) + 1];
        for (std::size_t b = 1; b < 257; ++b) place[b] += place[b - 1];
        for (const std::uint32_t x : sorted) other[place[x >> shift & 0xFF]++] = x;
        sorted.swap(other);
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const auto pair = static_cast<std::uint16_t>(sorted[i] >> 16);
        if (i == 0 || pair != list.pairs.back()) {
            list.pairs.push_back(pair);
            list.starts.push_back(static_cast<std::uint32_t>(i));
        }
        list.entries.push_back(static_cast<std::uint16_t>(sorted[i] & 0xFFFF));
    }
    // The closing bound lets the last group end at starts[i + 1] like the others.
    list.starts.push_back(static_cast<std::uint32_t>(sorted.size()));
}

}  // namespace glyphora::lexitor
