// SPDX-License-Identifier: GPL-3.0-or-later
// A dictionary as the input table in its set's codes that the table
// compiler reads back into the same header and the same key text in every
// slot and record.
#pragma once

#include "common/char_sets.h"
#include "common/dictionary_file.h"
#include "common/text_stream.h"

namespace glyphora::untabulon {

// Writes the comment lines, the preview section and the dictionary section
// of a dictionary read in the set's order. Warnings (keys and codes that a
// table cannot give) go to err_fd.
void write_legacy_table(const DictionaryImage& image, const CharSet& set, TextWriter& out, int err_fd);

}  // namespace glyphora::untabulon
