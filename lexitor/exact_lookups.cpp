// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/exact_lookups.h"

#include <algorithm>
#include <cstring>

namespace glyphora::lexitor {

namespace {

// Whether a key text begins with the token (a shorter key never does).
bool begins_with(const Dictionary& dict, std::uint16_t c, std::string_view token) {
    const std::string_view key = key_of(dict, c);
    return key.size() >= token.size() && std::memcmp(key.data(), token.data(), token.size()) == 0;
}

// Appends the run of characters of one level whose key begins with the
// token. Up to 8 bytes the packed run holds only those, copied as a block;
// a longer token's run holds keys that share its first 8 bytes, tested one
// by one.
void append_prefix_run(const Dictionary& dict, int level, std::string_view token, CandidateList& list) {
    const IndexRange run = dict.prefix_run(level, token);
    const std::span<const std::uint16_t> chars = dict.key_order(level);
    if (token.size() <= 8) {
        const std::size_t n = std::min(run.end - run.begin, static_cast<std::size_t>(lookup_cap - list.count));
        std::copy_n(chars.begin() + static_cast<std::ptrdiff_t>(run.begin), n, list.entries.begin() + list.count);
        list.count += static_cast<int>(n);
        return;
    }
    for (std::size_t e = run.begin; e < run.end && list.count < lookup_cap; ++e) {
        if (begins_with(dict, chars[e], token)) list.entries[list.count++] = static_cast<CharIndex>(chars[e]);
    }
}

}  // namespace

void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.empty()) return;  // an empty token asks for nothing
    for (int level = 0; level < input.set->level_count; ++level) append_prefix_run(input, level, token, list);
    if (list.count == 0) list.entries[0] = -1;
}

void lookup_key_walk(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.empty()) return;
    for (int level = 0; level < input.set->level_count; ++level) {
        for (const std::uint16_t c : input.key_order(level)) {
            if (list.count < lookup_cap && begins_with(input, c, token))
                list.entries[list.count++] = static_cast<CharIndex>(c);
        }
    }
    if (list.count == 0) list.entries[0] = -1;
}

}  // namespace glyphora::lexitor
