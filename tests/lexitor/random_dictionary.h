// SPDX-License-Identifier: GPL-3.0-or-later
// Random dictionaries built in memory, for the tests that hold the fast
// lookups to their plain walks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "lexitor/candidates.h"
#include "lexitor/dictionary.h"

namespace glyphora::lexitor::testing {

// Slots and preview records of random keys over a few letters, the wildkey
// symbols and NUL (so keys of every length and bytes behind a NUL), a third
// of the slots empty; with all_equal every slot holds the same full key.
inline Dictionary random_dictionary(std::mt19937& rng, int base, std::size_t width, std::uint8_t wildkey,
                                    bool all_equal) {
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
    d.build_key_index();
    return d;
}

inline void expect_same(const CandidateList& fast, const CandidateList& walk, const std::string& what) {
    ASSERT_EQ(fast.count, walk.count) << what;
    for (int i = 0; i < walk.count; ++i) ASSERT_EQ(fast.entries[i], walk.entries[i]) << what << " entry " << i;
    if (walk.count == 0) {
        ASSERT_EQ(fast.entries[0], walk.entries[0]) << what;
    }
}

}  // namespace glyphora::lexitor::testing
