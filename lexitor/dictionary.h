// SPDX-License-Identifier: GPL-3.0-or-later
// A dictionary held in memory, as the code converter loads it, with the
// key indexes of the input side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"
#include "lexitor/key_bitsets.h"
#include "lexitor/key_index.h"
#include "lexitor/options.h"

namespace glyphora::lexitor {

struct Dictionary {
    const CharSet* set = &gb2312_set;
    DictionaryImage image;  // empty for a side without a dictionary file
    KeyIndex index[2];      // the key index of each level of the set
    // For wildcard and preview lookups: the bitsets of each level's key
    // index, and of the preview records in record order.
    KeyBitsets wildkey_sets[2];
    KeyBitsets preview_sets;
    KeyIndex preview_index;  // the preview records' numbers in key order
};

inline std::size_t key_width(const Dictionary& dict) { return dict.image.header.max_key_len; }

// The slot of a character (valid index).
inline const char* slot_of(const Dictionary& dict, int index) {
    return &dict.image.slots[static_cast<std::size_t>(index) * key_width(dict)];
}

// Loads the named file, found by the dictionary search path, Big5 level 2
// in the given order; ends the run with its message when the file is
// missing, of an unknown base, or of width 0. Returns a warning for a file
// that ends before its sizes are met (empty when it is whole).
std::string load_dictionary(Dictionary& dict, const std::string& name, const char* const* envp, Big5Layout big5_layout);

// The set a mode reads and writes text in: Big5 in the given order for b,
// GB 2312 for every other mode. A side without a dictionary file has it.
const CharSet& mode_char_set(Mode mode, Big5Layout big5_layout);
void set_mode_base(Dictionary& dict, Mode mode, Big5Layout big5_layout);

// Builds the key index of every level.
void build_key_index(Dictionary& dict);

// Build the bitsets of the wildcard lookups (after the key index) and of
// the preview lookups. Until then a set's width is 0.
void build_wildkey_sets(Dictionary& dict);
void build_preview_sets(Dictionary& dict);

// Builds what a wildcard token, or a preview token (without its marker),
// is answered by fastest and is not built yet: the bitsets, when the token
// needs them, and the pair list of its pair.
void prepare_wildkey_token(Dictionary& dict, std::string_view token);
void prepare_preview_token(Dictionary& dict, std::string_view token);

}  // namespace glyphora::lexitor
