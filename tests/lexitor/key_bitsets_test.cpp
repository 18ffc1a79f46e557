// SPDX-License-Identifier: GPL-3.0-or-later
// The bitsets of a key list give, for a token, the entries whose key holds
// each of its fixed bytes of the first 8 positions, in order, within any
// range of entries, whether the pair list of the token is made or not.
#include "lexitor/key_bitsets.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace glyphora::lexitor;

TEST(KeyBitsets, CandidatesHoldTheFixedBytes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
        const std::size_t width = 1 + round % 10;
        std::vector<std::string> texts;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 4000); i < n; ++i) {
            std::string key;
            for (std::size_t k = 0, len = rng() % (width + 1); k < len; ++k) key += "abcd"[rng() % 4];
            texts.push_back(key);
        }
        const std::vector<std::string_view> keys(texts.begin(), texts.end());
        KeyBitsets sets = make_key_bitsets(keys, width);
        for (int t = 0; t < 200; ++t) {
            std::string text;
            for (std::size_t k = 0, len = rng() % 12; k < len; ++k) text += "abce??"[rng() % 6];
            const WildToken token = parse_wild_token(text, '?');
            const std::size_t begin = rng() % keys.size();
            const std::size_t end = begin + rng() % (keys.size() - begin + 1);
            std::vector<std::size_t> want;
            for (std::size_t e = begin; e < end && token.fixed_reach <= width; ++e) {
                bool holds = true;
                for (std::size_t i = 0; i < std::min(token.fixed_reach, sets.positions); ++i)
                    holds = holds && (!token.fixed(i) || (i < keys[e].size() && keys[e][i] == text[i]));
                if (holds) want.push_back(e);
            }
            for (const bool pairs : {false, true}) {
                if (pairs) make_pair_list(sets.pairs, token);
                std::vector<std::size_t> got;
                for_each_candidate(sets, token, begin, end, [&](std::size_t e) {
                    got.push_back(e);
                    return true;
                });
                ASSERT_EQ(got, want) << "token '" << text << "' width " << width << (pairs ? " with pair list" : "");
            }
        }
    }
}

// emit returning false stops the walk at once.
TEST(KeyBitsets, EmitStops) {
    const std::vector<std::string_view> keys(200, "ab");
    const KeyBitsets sets = make_key_bitsets(keys, 4);
    std::size_t emitted = 0;
    for_each_candidate(sets, parse_wild_token("?b", '?'), 0, keys.size(), [&](std::size_t) { return ++emitted < 70; });
    EXPECT_EQ(emitted, 70u);
}

}  // namespace
