// SPDX-License-Identifier: GPL-3.0-or-later
// The output entries of a key lookup's characters laid out in key-index
// order. When every entry has the same length, the candidates of a key (a
// run of the index) are one block of bytes, written a line at a time
// instead of an entry at a time.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "lexitor/dictionary.h"
#include "lexitor/output_line.h"

namespace glyphora::lexitor {

// A block of entries is copied as one move of block_move bytes, which the
// bytes of each level have behind their last entry and the writer's room
// holds: a block is at most a line's 67 bytes and an entry of less than 16
// (asserted in debug builds).
inline constexpr std::size_t block_move = 96;

struct RunEntries {
    std::size_t length = 0;  // the length of every entry; 0 when they differ (no blocks)
    // Per level of the input, the entry of index entry e at
    // (e - keyed_begin) * length, then block_move bytes of padding:
    // keyless characters are found by no key.
    std::vector<char> levels[2];
    // entries_until_full(len, length) for each len of a line not yet full,
    // so that a block's size takes no division.
    std::uint8_t until_full[output_line_limit] = {};
};

// Lays out the prepared whole entries of the output line in the order of
// the input dictionary's key index, if they all have one length.
RunEntries make_run_entries(const Dictionary& input, const OutputLine& line);

// Appends the echo of a token and the entries of the characters of
// [begin, end) of each level's index (runs of keyed entries; level 1
// first, at most cap in all), as put_candidates does for them one by one: the line is written as
// soon as it reaches 67 bytes, at the end of an entry.
void put_run_blocks(OutputLine& line, const RunEntries& runs, const Dictionary& input, std::string_view token,
                    bool token_clean, const IndexRange* level_runs, std::size_t cap);

}  // namespace glyphora::lexitor
