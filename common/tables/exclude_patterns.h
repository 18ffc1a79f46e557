// SPDX-License-Identifier: GPL-3.0-or-later
// The patterns of keys that no slot takes while the character has another
// key: -x, and the source's own exclude patterns. They are RE2's, matched
// in time linear in the key and in bounded memory whatever the pattern, so
// a table from anyone can neither hang the import nor overflow its stack.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace glyphora {

// The memory one compiled pattern may take; a pattern that needs more is
// refused as too large.
inline constexpr long pattern_memory_limit = 8L << 20;

struct ExcludePattern {
    std::shared_ptr<const re2::RE2> compiled;  // null when the pattern could not be compiled
    bool too_large = false;                    // it is a regular expression, larger than it may be compiled
    std::string why;                           // why it could not be, as a line of a message without its end
};

ExcludePattern compile_pattern(std::string_view text);

// Whether any of the patterns matches somewhere in the key.
bool excluded_by(const std::vector<ExcludePattern>& patterns, std::string_view key);

// The pattern as a message names it: bytes below 0x20 and 0x7F as \xNN, and
// a long one cut, its length given.
std::string shown_pattern(std::string_view text);

}  // namespace glyphora
