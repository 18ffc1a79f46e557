// SPDX-License-Identifier: GPL-3.0-or-later
// The key index: entries in the order of their keys' first 8 bytes (equal
// ones in entry order), and the run of a prefix found among the packed
// numbers being the keys that begin with it.
#include "lexitor/key_index.h"

#include <gtest/gtest.h>

#include "lexitor/prefix_table.h"

#include <algorithm>
#include <random>

namespace {

using namespace glyphora::lexitor;

TEST(KeyIndex, PrefixRunsAreTheKeysThatBeginWithThePrefix) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // Keys of 0 to 12 letters from a small alphabet, so that prefixes
        // have runs of every size, some keys longer than 8 bytes.
        std::vector<std::string> texts;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 3000); i < n; ++i) {
            std::string key;
            for (std::size_t k = 0, len = rng() % 13; k < len; ++k) key += "abc"[rng() % 3];
            texts.push_back(key);
        }
        const std::vector<std::string_view> keys(texts.begin(), texts.end());
        const KeyIndex index = make_entry_index(keys);
        ASSERT_EQ(index.chars.size(), keys.size());
        for (std::size_t e = 1; e < index.chars.size(); ++e) {
            const std::string_view a = keys[index.chars[e - 1]].substr(0, 8), b = keys[index.chars[e]].substr(0, 8);
            ASSERT_TRUE(a < b || (a == b && index.chars[e - 1] < index.chars[e])) << "order at " << e;
        }
        for (std::size_t e = 0; e < index.chars.size(); ++e)
            ASSERT_EQ(keys[index.chars[e]].empty(), e < index.keyed_begin) << e;
        for (int t = 0; t < 200; ++t) {
            std::string prefix;
            for (std::size_t k = 0, len = rng() % 11; k < len; ++k) prefix += "abcd"[rng() % 4];
            const IndexRange run = packed_prefix_range(index, prefix);
            const std::string_view first8 = std::string_view(prefix).substr(0, 8);
            std::size_t want = 0;
            for (const std::string_view key : keys) want += !key.empty() && key.substr(0, first8.size()) == first8;
            ASSERT_EQ(run.end - run.begin, want) << prefix;
            for (std::size_t e = run.begin; e < run.end; ++e)
                ASSERT_EQ(keys[index.chars[e]].substr(0, first8.size()), first8) << prefix;
        }
    }
}

// The prefix table gives every prefix of 1 to 8 bytes the run the search
// gives (an empty run anywhere), for prefixes that keys begin with and
// those none does, and keys of up to 12 bytes; and packed_token packs a
// token as packed_key does.
TEST(PrefixTable, SameRunsAsTheSearch) {
    std::mt19937 rng(8);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> texts;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 3000); i < n; ++i) {
            std::string key;
            for (std::size_t k = 0, len = rng() % 13; k < len; ++k) key += "abc\x7F\xFF"[rng() % (round % 2 ? 5 : 3)];
            texts.push_back(key);
        }
        const std::vector<std::string_view> keys(texts.begin(), texts.end());
        const KeyIndex index = make_entry_index(keys);
        const PrefixTable table(index);
        ASSERT_TRUE(table.built());
        int found = 0;
        for (int t = 0; t < 2000; ++t) {
            std::string prefix;
            for (std::size_t k = 0, len = 1 + rng() % 8; k < len; ++k) prefix += "abcd\x7F\xFF"[rng() % 6];
            ASSERT_EQ(packed_token(prefix.data(), prefix.size()), glyphora::packed_key(prefix)) << prefix;
            const IndexRange want = packed_prefix_range(index, prefix);
            const IndexRange got = table.run(prefix);
            ASSERT_EQ(got.end - got.begin, want.end - want.begin) << prefix;
            if (want.end > want.begin) {
                ASSERT_EQ(got.begin, want.begin) << prefix;
                ++found;
            }
        }
        EXPECT_GT(found, 100);
    }
}

}  // namespace
