// SPDX-License-Identifier: GPL-3.0-or-later
// The wildcard scan that walks only the run of the fixed prefix gives the
// same list as the walk over the whole index.
#include "lexitor/lookups.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace glyphora::lexitor;

Dictionary random_dictionary(std::mt19937& rng, int base, std::size_t width, std::uint8_t wildkey) {
    Dictionary d;
    d.set = base == 2 ? &glyphora::big5_eten_set : &glyphora::gb2312_set;
    d.image.header = {static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(width), wildkey, 0};
    d.image.set = d.set->id;
    const char alphabet[] = {'a', 'b', 'c', '?', '*', '\0', '\0', 'a'};
    const std::size_t slots = static_cast<std::size_t>(d.set->slot_count);
    d.image.slots.assign(slots * width, '\0');
    for (std::size_t s = 0; s < slots; ++s) {
        if (rng() % 3 == 0) continue;  // many slots stay empty
        for (std::size_t i = 0; i < width; ++i) d.image.slots[s * width + i] = alphabet[rng() % 8];
    }
    build_key_index(d);
    return d;
}

TEST(Lookups, NarrowedWildkeyScanMatchesFullWalk) {
    std::mt19937 rng(20261222);
    const char token_bytes[] = {'a', 'b', 'c', '?', '*', 'd'};
    int compared = 0;
    for (int round = 0; round < 24; ++round) {
        const int base = round % 3 == 0 ? 2 : 1;
        const std::size_t width = 1 + round % 9;
        const std::uint8_t wildkey = round % 4 == 3 ? 0 : (round % 2 ? '?' : '*');
        const Dictionary d = random_dictionary(rng, base, width, wildkey);
        for (int t = 0; t < 300; ++t) {
            std::string token;
            const std::size_t len = rng() % 11;
            for (std::size_t i = 0; i < len; ++i) token += token_bytes[rng() % 6];
            CandidateList narrowed, full;
            scan_wildkey(d, token, narrowed);
            scan_wildkey_full_walk(d, token, full);
            ASSERT_EQ(narrowed.count, full.count) << token << " width " << width;
            ASSERT_EQ(narrowed.entries[0], full.entries[0]) << token;
            for (int i = 0; i < full.count; ++i) ASSERT_EQ(narrowed.entries[i], full.entries[i]) << token << " " << i;
            compared += full.count > 0;
        }
    }
    EXPECT_GT(compared, 1000);  // most tokens found something to compare
}

}  // namespace
