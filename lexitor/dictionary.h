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
#include "lexitor/options.h"

namespace glyphora::lexitor {

struct Dictionary {
    const CharSet* set = &gb2312_set;
    DictionaryImage image;  // empty for a side without a dictionary file
    // The characters of each level of the set in key order, those with one
    // key in index order (key_order).
    std::vector<std::uint16_t> index[2];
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

// The set a side without a dictionary file gets from its mode.
void set_mode_base(Dictionary& dict, Mode mode, Big5Layout big5_layout);

// Builds the key index of every level.
void build_key_index(Dictionary& dict);

}  // namespace glyphora::lexitor
