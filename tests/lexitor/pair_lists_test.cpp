// SPDX-License-Identifier: GPL-3.0-or-later
// A pair list answers a token with two fixed bytes near each other: the
// entries of the pair's group that hold every fixed byte of the first 8
// positions, in entry order; a token without such a pair, or whose list
// is not made, is left to the caller.
#include "lexitor/pair_lists.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace glyphora::lexitor;

TEST(PairLists, GroupsAnswerTokensWithAPair) {
    std::mt19937 rng(13);
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) {
        std::string key;
        for (std::size_t k = 0, len = rng() % 7; k < len; ++k) key += "abcd"[rng() % 4];
        texts.push_back(key);
    }
    const std::vector<std::string_view> keys(texts.begin(), texts.end());
    PairLists pl = make_pair_lists(keys, 6);
    int answered = 0;
    for (int t = 0; t < 2000; ++t) {
        std::string text;
        for (std::size_t k = 0, len = 1 + rng() % 7; k < len; ++k) text += "abc???"[rng() % 6];
        const WildToken token = parse_wild_token(text, '?');
        std::size_t p = 0, q = 0;
        const bool has_pair = token_pair(pl, token, p, q);
        const std::size_t begin = rng() % keys.size(), end = begin + rng() % (keys.size() - begin + 1);
        const auto emit_all = [&](std::vector<std::size_t>& into) {
            return emit_pair_group(pl, token, begin, end, keys.size(), [&](std::size_t e) {
                into.push_back(e);
                return true;
            });
        };
        std::vector<std::size_t> got;
        if (has_pair && !pl.lists[pair_list_at(p, q)].starts.empty()) {
            ASSERT_TRUE(emit_all(got)) << text;
        } else {
            ASSERT_FALSE(emit_all(got)) << text << " before its list is made";
            make_pair_list(pl, token);
            got.clear();
            ASSERT_EQ(emit_all(got), has_pair) << text;
            if (!has_pair) continue;
        }
        ASSERT_LE(q - p, pair_gaps);
        std::vector<std::size_t> want;
        for (std::size_t e = begin; e < end; ++e)
            if (token.matches_packed(glyphora::packed_key(keys[e]))) want.push_back(e);
        ASSERT_EQ(got, want) << text;
        ++answered;
    }
    EXPECT_GT(answered, 500);
}

}  // namespace
