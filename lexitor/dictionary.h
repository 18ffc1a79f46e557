// SPDX-License-Identifier: GPL-3.0-or-later
// A dictionary held in memory, as the code converter loads it. Its file's
// bytes are plain data; the structures that answer lookups fast (the key
// index of each level, the bitsets and pair lists of wildcard and preview
// tokens) are its own, seen only by the lookups that use them.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"
#include "lexitor/key_bitsets.h"
#include "lexitor/key_index.h"
#include "lexitor/mode.h"
#include "lexitor/prefix_table.h"
#include "lexitor/wild_token.h"

namespace glyphora::lexitor {

struct CandidateList;

class Dictionary {
public:
    const CharSet* set = &gb2312_set;
    DictionaryImage image;  // empty for a side without a dictionary file

    std::size_t width() const { return image.header.max_key_len; }
    std::uint8_t wildkey() const { return image.header.wildkey; }
    // The slot of a character (valid index).
    const char* slot(int index) const { return &image.slots[static_cast<std::size_t>(index) * width()]; }

    // Builds the key index of every level; the lookups below need it.
    void build_key_index();

    // The characters of a level in key order, those without a key first
    // (before keyed_begin).
    std::span<const std::uint16_t> key_order(int level) const { return index_[level].chars; }
    std::size_t keyed_begin(int level) const { return index_[level].keyed_begin; }
    // The entries of key_order whose key begins with the prefix's first 8
    // bytes: for a prefix of up to 8 bytes exactly those keys, for a longer
    // one a run that holds them. An empty prefix gives every keyed entry.
    // Once build_prefix_tables has run, a prefix of 1 to 8 bytes is looked
    // up in its level's PrefixTable (an empty run then begins at 0).
    IndexRange prefix_run(int level, std::string_view prefix) const {
        if (!prefix.empty() && prefix.size() <= 8 && prefixes_[level].built()) {
            const IndexRange run = prefixes_[level].run(prefix);
            assert(run.end - run.begin ==
                   packed_prefix_range(index_[level], prefix).end - packed_prefix_range(index_[level], prefix).begin);
            assert(run.begin == run.end || run.begin == packed_prefix_range(index_[level], prefix).begin);
            return run;
        }
        return packed_prefix_range(index_[level], prefix);
    }

    // Builds the prefix table of every level, for the key loops, which ask
    // one run a key (after build_key_index).
    void build_prefix_tables();

    // Builds what a wildcard token, or a preview token (without its marker),
    // is answered by fastest and is not built yet: the bitsets, when the
    // token needs them, and the pair list of its pair.
    void prepare_wildkey(const WildToken& token);
    void prepare_preview(const WildToken& token);

private:
    friend void scan_wildkey(const Dictionary&, const WildToken&, CandidateList&);
    friend void scan_preview(const Dictionary&, const WildToken&, CandidateList&);

    KeyIndex index_[2];  // the key index of each level of the set
    PrefixTable prefixes_[2];
    // For wildcard and preview lookups: the bitsets of each level's key
    // index, and of the preview records in record order; a width of 0 until
    // built, for the first token that asks.
    KeyBitsets wildkey_sets_[2];
    KeyBitsets preview_sets_;
    KeyIndex preview_index_;  // the preview records' numbers in key order
};

// Loads the named file, found by the dictionary search path, Big5 level 2
// in the given order; ends the run with its message when the file is
// missing, of an unknown base, or of width 0. Returns a warning for a file
// that ends before its sizes are met (empty when it is whole).
std::string load_dictionary(Dictionary& dict, const std::string& name, const char* const* envp, Big5Layout big5_layout);

// The set a mode reads and writes text in: the text mode's own (Big5 in the
// given order), GB 2312 for every other mode. A side without a dictionary
// file has it.
const CharSet& mode_char_set(Mode mode, CharSetId text, Big5Layout big5_layout);

}  // namespace glyphora::lexitor
