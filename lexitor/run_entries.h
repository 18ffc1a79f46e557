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

struct RunEntries {
    std::size_t length = 0;       // the length of every entry; 0 when they differ (no blocks)
    std::vector<char> levels[2];  // per level of the input, entry e of its index at e * length
};

// Lays out the prepared whole entries of the output line in the order of
// the input dictionary's key index, if they all have one length.
RunEntries make_run_entries(const Dictionary& input, const OutputLine& line);

// Appends the echo of a token and the entries of the characters of
// [begin, end) of each level's index (level 1 first, at most lookup_cap in
// all), as put_candidates does for them one by one: the line is written as
// soon as it reaches 67 bytes, at the end of an entry.
void put_run_blocks(OutputLine& line, const RunEntries& runs, std::string_view token, const IndexRange* level_runs,
                    int level_count, std::size_t cap);

}  // namespace glyphora::lexitor
