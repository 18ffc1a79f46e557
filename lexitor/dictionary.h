// A dictionary held in memory, as the code converter loads it, with the
// key indexes of the input side.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "char_codes.h"
#include "dictionary_file.h"

namespace glyphora::lexitor {

struct Dictionary {
    std::uint8_t base = 1;        // 1 GB, 2 Big5
    std::size_t max_key_len = 0;  // width of every slot and preview key
    std::uint8_t wildkey = 0;
    std::size_t preview_len = 0;
    std::vector<char> table1;     // level 1 (all of GB)
    std::vector<char> table2;     // Big5 level 2
    std::vector<char> dic_pre;    // preview records, zero-padded by one record
    // Slot numbers of each table in key order; equal keys in slot order.
    std::vector<std::uint16_t> index1;
    std::vector<std::uint16_t> index2;
};

inline bool is_big5(const Dictionary& dict) { return dict.base == 2; }

// Highest valid CharIndex of the dictionary's base.
inline int last_index(const Dictionary& dict) {
    return (is_big5(dict) ? big5_slot_count : gb_slot_count) - 1;
}

// Loads the named file, found by the dictionary search path; ends the run
// with its message when the file is missing, of an unknown base, or of
// width 0. Returns a warning for a file that ends before its sizes are met
// (empty when it is whole).
std::string load_dictionary(Dictionary& dict, const std::string& name, const char* const* envp);

// The base a side without a dictionary file gets from its mode.
void set_mode_base(Dictionary& dict, int mode);

// Builds index1 (and index2 for Big5) in key order.
void build_key_index(Dictionary& dict);

// Key text of a slot of a table: pointer and length.
inline std::size_t slot_key_length(const Dictionary& dict, const char* slot) {
    return key_text_length(slot, dict.max_key_len);
}

}  // namespace glyphora::lexitor
