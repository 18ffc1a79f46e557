// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of how a wildcard token matches a key, and what its parse tells
// the structures built on it.
#include "lexitor/wild_token.h"

#include <gtest/gtest.h>

namespace {

using glyphora::packed_key;
using glyphora::lexitor::parse_wild_token;
using glyphora::lexitor::WildToken;

TEST(WildToken, MatchesByTheRule) {
    struct Case {
        const char* token;
        char symbol;
        const char* key;
        bool matches;
    };
    const Case cases[] = {
        {"ab", '?', "ab", true},
        {"ab", '?', "abc", true},   // a key that begins with the token
        {"ab", '?', "a", false},    // a shorter key never
        {"a?", '?', "a", true},     // the symbol matches past a key's end
        {"a?c", '?', "ab", false},  // a fixed byte past the end does not
        {"a?c", '?', "azc", true},
        {"??", '?', "", true},  // symbols alone match every key
        {"?b", '?', "ab", true},
        {"?b", '?', "bb", true},
        {"?b", '?', "ba", false},
        {"a*", '*', "abcdefghij", true},  // any symbol byte
        {"a?", '*', "ab", false},         // '?' is an ordinary byte then
        {"a?", '*', "a?", true},
        {"a?", '\0', "a?", true},  // no symbol: prefixes only
        {"aaaaaaaa?b", '?', "aaaaaaaaxb", true},
        {"aaaaaaaa?b", '?', "aaaaaaaaxc", false},  // past the packed first 8
    };
    for (const Case& c : cases) {
        const WildToken t = parse_wild_token(c.token, static_cast<std::uint8_t>(c.symbol));
        EXPECT_EQ(t.matches(c.key), c.matches) << c.token << " against " << c.key;
        // The packed test agrees on the first 8 positions.
        if (t.fixed_reach <= 8) {
            EXPECT_EQ(t.matches_packed(packed_key(std::string_view(c.key).substr(0, 8))), c.matches)
                << c.token << " packed against " << c.key;
        }
    }
}

TEST(WildToken, ParseTellsPrefixAndReach) {
    struct Case {
        const char* token;
        std::size_t prefix_length;
        bool fixed_after_symbol;
        std::size_t fixed_reach;
    };
    const Case cases[] = {
        {"abc", 3, false, 3}, {"ab??", 2, false, 2}, {"a?c", 1, true, 3},
        {"??bf", 0, true, 4}, {"????", 0, false, 0}, {"", 0, false, 0},
    };
    for (const Case& c : cases) {
        const WildToken t = parse_wild_token(c.token, '?');
        EXPECT_EQ(t.prefix_length, c.prefix_length) << c.token;
        EXPECT_EQ(t.fixed_after_symbol, c.fixed_after_symbol) << c.token;
        EXPECT_EQ(t.fixed_reach, c.fixed_reach) << c.token;
    }
}

}  // namespace
