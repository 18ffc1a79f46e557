// SPDX-License-Identifier: GPL-3.0-or-later
// The queries put to loaded dictionaries: exact-prefix lookup in the key
// index, the wildcard and preview lookups through their bitsets, and the
// key of one character. Each fast lookup has a plain walk beside it that
// gives the same answer, the reference it is tested and measured against.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/char_codes.h"
#include "lexitor/dictionary.h"

namespace glyphora::lexitor {

struct CandidateList {
    std::array<CharIndex, 256> entries{};
    int count = 0;
};

// The most results each query gives.
inline constexpr int lookup_cap = 256;
inline constexpr int wildkey_cap = 255;
inline constexpr int preview_result_cap = 256;

// Characters whose key text begins with the token: the run of each level
// of the set in key order, level 1 first, together at most 256.
// Nothing found, and always for an empty token: entry 0 is -1 and the
// count 0.
void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list);
void lookup_key_walk(const Dictionary& input, std::string_view token, CandidateList& list);

// Keyed characters whose key matches the token, the dictionary's wildkey
// symbol standing for any byte, also past the end of a shorter key, in key
// order, level by level; at most 255. Nothing found, and always for an
// empty token: entry 0 is -1. A token for which wildkey_sets_needed needs
// build_wildkey_sets.
void scan_wildkey(const Dictionary& input, std::string_view token, CandidateList& list);
// Whether the token has a fixed byte after a wildkey symbol: only then is
// it answered from the bitsets (a fixed prefix followed by nothing but
// symbols is answered from the key index alone).
bool wildkey_sets_needed(std::string_view token, std::uint8_t wildkey);
void scan_wildkey_walk(const Dictionary& input, std::string_view token, CandidateList& list);

// Characters of the preview records whose key matches the token by the
// same rule, in record order, at most 256; an empty token matches every
// record. Codes that name no character of the set are skipped. Needs
// build_preview_sets.
void scan_preview(const Dictionary& input, std::string_view token, CandidateList& list);
void scan_preview_walk(const Dictionary& input, std::string_view token, CandidateList& list);

// The key text the dictionary holds for a character (valid index).
inline std::string_view key_of(const Dictionary& output, CharIndex index) {
    return key_text(slot_of(output, index), key_width(output));
}

}  // namespace glyphora::lexitor
