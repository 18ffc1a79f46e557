// SPDX-License-Identifier: GPL-3.0-or-later
// A token of a wildcard or preview lookup, parsed once, and the rule of how
// it matches a key. The rule lives here alone: the plain walks ask
// matches(), and every structure that answers faster (the key index runs,
// the bitsets, the pair lists) is built on what this value says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/dictionary_file.h"

namespace glyphora::lexitor {

// The rule: a key matches when at each position of the token the token's
// byte is the wildkey symbol or equals the key's byte there. Past the end
// of a shorter key there is no byte, which the symbol alone matches. So a
// token without symbols matches every key that begins with it, and a key
// matches whatever follows the token's last fixed byte.
struct WildToken {
    std::string_view text;
    std::uint8_t symbol = 0;  // the dictionary's wildkey symbol; 0 for none (no token holds a NUL)
    // The bytes before the first symbol: every matching key begins with
    // them, so the matches lie in their run of a key index.
    std::size_t prefix_length = 0;
    // A fixed byte after a symbol: without one, every key of the prefix's
    // run matches (the symbols match any byte and the end of a key).
    bool fixed_after_symbol = false;
    // One past the last fixed byte (0 when all are symbols): a key shorter
    // than this matches nothing, and structures over the first positions
    // alone decide a token whose fixed bytes end within them.
    std::size_t fixed_reach = 0;
    // The fixed bytes of the first 8 positions, where packed_key puts them:
    // a key's packed form p holds them all when (p & mask) == want.
    std::uint64_t mask = 0;
    std::uint64_t want = 0;

    std::string_view prefix() const { return text.substr(0, prefix_length); }
    bool fixed(std::size_t i) const { return static_cast<std::uint8_t>(text[i]) != symbol; }

    bool matches(std::string_view key) const {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!fixed(i)) continue;
            if (i >= key.size() || key[i] != text[i]) return false;
        }
        return true;
    }
    // The same test on the first 8 positions, on a key's packed_key.
    bool matches_packed(std::uint64_t packed) const { return (packed & mask) == want; }
};

inline WildToken parse_wild_token(std::string_view text, std::uint8_t symbol) {
    WildToken t;
    t.text = text;
    t.symbol = symbol;
    t.prefix_length = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!t.fixed(i)) {
            if (t.prefix_length == text.size()) t.prefix_length = i;
            continue;
        }
        if (t.prefix_length < i) t.fixed_after_symbol = true;
        t.fixed_reach = i + 1;
        if (i < 8) {
            t.mask |= std::uint64_t{0xFF} << (56 - 8 * i);
            t.want |= std::uint64_t{static_cast<std::uint8_t>(text[i])} << (56 - 8 * i);
        }
    }
    return t;
}

}  // namespace glyphora::lexitor
