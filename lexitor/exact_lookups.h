// SPDX-License-Identifier: GPL-3.0-or-later
// Exact-prefix lookups in the key index, and the key of one character. The
// fast lookup has a plain walk beside it that gives the same answer, the
// reference it is tested and measured against.
#pragma once

#include <string_view>

#include "lexitor/candidates.h"
#include "lexitor/dictionary.h"

namespace glyphora::lexitor {

// Characters whose key text begins with the token: the run of each level
// of the set in key order, level 1 first, together at most 256.
// Nothing found, and always for an empty token: entry 0 is -1 and the
// count 0.
void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list);
void lookup_key_walk(const Dictionary& input, std::string_view token, CandidateList& list);

// The key text the dictionary holds for a character (valid index).
inline std::string_view key_of(const Dictionary& output, CharIndex index) {
    return key_text(output.slot(index), output.width());
}

}  // namespace glyphora::lexitor
