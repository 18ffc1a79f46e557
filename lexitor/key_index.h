// SPDX-License-Identifier: GPL-3.0-or-later
// The key index of one level of a dictionary: its characters in key order
// and, beside each, the first 8 bytes of its key as one number, so that the
// run of keys that begin with a token is found by comparing numbers, not
// texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/dictionary_file.h"

namespace glyphora::lexitor {

struct KeyIndex {
    std::vector<std::uint16_t> chars;   // the level's characters in key order (key_order)
    std::vector<std::uint64_t> packed;  // packed_key of each keyed one's key text, from keyed_begin on
    std::size_t keyed_begin = 0;        // the first entry with a key; the entries before it have none
    // The entries whose key begins with byte b are [first_byte[b],
    // first_byte[b + 1]); keyless entries count as byte 0. A search starts
    // in its byte's bucket, a twentieth of the index or less for keys of
    // letters.
    // (257 numbers once built: kept apart, as a run state holds several
    // indexes and would otherwise be kilobytes to clear at start-up.)
    std::vector<std::uint32_t> first_byte;
};

KeyIndex make_key_index(const DictionaryImage& image, CharLevel level);

// The same index over a list of key texts (entry i's key is keys[i]): the
// entry numbers in the order of their keys' first 8 bytes, equal ones in
// entry order.
KeyIndex make_entry_index(const std::vector<std::string_view>& keys);

// Entries [begin, end) of an index.
struct IndexRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The entries whose key text begins with the prefix's first 8 bytes: for a
// prefix of up to 8 bytes exactly the keys that begin with it, for a longer
// one a run that holds them. An empty prefix gives every keyed entry. The
// prefix holds no NUL (a NUL ends a line's text, so no token holds one).
IndexRange packed_prefix_range(const KeyIndex& index, std::string_view prefix);

}  // namespace glyphora::lexitor
