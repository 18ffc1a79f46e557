// SPDX-License-Identifier: GPL-3.0-or-later
// The fast lookups (the packed key runs, the wildcard and preview bitsets)
// give the same lists as plain walks over every key, on random
// dictionaries of every width from 1 to 10.
#include "lexitor/lookups.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace glyphora::lexitor;

// Slots and preview records of random keys over a few letters, the wildkey
// symbols and NUL (so keys of every length and bytes behind a NUL), a third
// of the slots empty; with all_equal every slot holds the same full key.
Dictionary random_dictionary(std::mt19937& rng, int base, std::size_t width, std::uint8_t wildkey, bool all_equal) {
    Dictionary d;
    d.set = base == 2 ? &glyphora::big5_eten_set : &glyphora::gb2312_set;
    const char alphabet[] = {'a', 'b', 'c', '?', '*', '\0', '\0', 'a', '\xA4'};
    const auto random_key = [&](char* field) {
        for (std::size_t i = 0; i < width; ++i) field[i] = alphabet[rng() % 9];
    };
    const std::size_t records = rng() % 400;
    const std::size_t preview_len = records * (width + 2) - (records > 0 && rng() % 2 ? 1 : 0);
    d.image.header = {static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(width), wildkey,
                      static_cast<std::uint16_t>(preview_len)};
    d.image.set = d.set->id;
    const std::size_t slots = static_cast<std::size_t>(d.set->slot_count);
    d.image.slots.assign(slots * width, '\0');
    for (std::size_t s = 0; s < slots; ++s) {
        if (all_equal) {
            std::fill_n(&d.image.slots[s * width], width, 'k');
        } else if (rng() % 3 != 0) {
            random_key(&d.image.slots[s * width]);
        }
    }
    // Preview records: a key, then a code, some of them no character.
    d.image.preview.assign(records * (width + 2) + width + 2, '\0');
    for (std::size_t r = 0; r < records; ++r) {
        char* rec = &d.image.preview[r * (width + 2)];
        random_key(rec);
        rec[width] = static_cast<char>(0xA1 + rng() % 0x5E);
        rec[width + 1] = static_cast<char>(rng() % 5 == 0 ? 0x20 : 0xA1 + rng() % 0x5E);
    }
    build_key_index(d);
    build_wildkey_sets(d);
    build_preview_sets(d);
    return d;
}

void expect_same(const CandidateList& fast, const CandidateList& walk, const std::string& what) {
    ASSERT_EQ(fast.count, walk.count) << what;
    for (int i = 0; i < walk.count; ++i) ASSERT_EQ(fast.entries[i], walk.entries[i]) << what << " entry " << i;
    if (walk.count == 0) {
        ASSERT_EQ(fast.entries[0], walk.entries[0]) << what;
    }
}

TEST(Lookups, FastLookupsMatchPlainWalks) {
    std::mt19937 rng(20261223);
    const char token_bytes[] = {'a', 'b', 'c', '?', '*', 'd', 'k', '\xA4'};
    int found[3] = {};
    for (int round = 0; round < 40; ++round) {
        const int base = round % 3 == 0 ? 2 : 1;
        const std::size_t width = 1 + round % 10;
        const std::uint8_t wildkey = round % 4 == 3 ? 0 : (round % 2 ? '?' : '*');
        const bool all_equal = round % 10 == 7;
        const Dictionary d = random_dictionary(rng, base, width, wildkey, all_equal);
        for (int t = 0; t < 300; ++t) {
            std::string token;
            const std::size_t len = rng() % 12;
            for (std::size_t i = 0; i < len; ++i) token += token_bytes[rng() % 8];
            const std::string what =
                "token '" + token + "' width " + std::to_string(width) + " round " + std::to_string(round);
            CandidateList fast, walk;
            lookup_key(d, token, fast);
            lookup_key_walk(d, token, walk);
            expect_same(fast, walk, "lookup_key " + what);
            found[0] += walk.count > 0;
            scan_wildkey(d, token, fast);
            scan_wildkey_walk(d, token, walk);
            expect_same(fast, walk, "scan_wildkey " + what);
            found[1] += walk.count > 0;
            scan_preview(d, token, fast);
            scan_preview_walk(d, token, walk);
            expect_same(fast, walk, "scan_preview " + what);
            found[2] += walk.count > 0;
        }
    }
    // Each lookup found something often enough for the comparison to mean
    // something.
    for (const int f : found) EXPECT_GT(f, 800);
}

}  // namespace
