// SPDX-License-Identifier: GPL-3.0-or-later
// The exact-prefix lookup gives the list of the plain walk over every key,
// on random dictionaries of every width from 1 to 10, GB and Big5.
#include "lexitor/exact_lookups.h"

#include <gtest/gtest.h>

#include "tests/lexitor/random_dictionary.h"

namespace {

using namespace glyphora::lexitor;
using namespace glyphora::lexitor::testing;

TEST(ExactLookups, LookupKeyMatchesTheWalk) {
    std::mt19937 rng(20261223);
    const char token_bytes[] = {'a', 'b', 'c', '?', '*', 'd', 'k', '\xA4'};
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        const int base = round % 3 == 0 ? 2 : 1;
        const std::size_t width = 1 + round % 10;
        const Dictionary d = random_dictionary(rng, base, width, '?', round % 10 == 7);
        for (int t = 0; t < 300; ++t) {
            std::string token;
            const std::size_t len = rng() % 12;
            for (std::size_t i = 0; i < len; ++i) token += token_bytes[rng() % 8];
            CandidateList fast, walk;
            lookup_key(d, token, fast);
            lookup_key_walk(d, token, walk);
            expect_same(fast, walk, "token '" + token + "' width " + std::to_string(width));
            found += walk.count > 0;
        }
    }
    EXPECT_GT(found, 800);  // often enough for the comparison to mean something
}

}  // namespace
