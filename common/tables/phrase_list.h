// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase lists phrasor writes, for cxterm (comment lines of "#") and
// NJStar ("*"): header comments, then a code, a tab and a phrase a line,
// in GB 2312 or (phrasor -u) in UTF-8.
#pragma once

#include <string>

#include "common/tables/table.h"
#include "common/tables/table_read.h"
#include "common/text_stream.h"

namespace glyphora {

// Reads the list from fd: an entry a line, its phrase in UTF-8 whether the
// line held it in UTF-8 or in GB 2312. Lines that are neither, or no entry,
// are counted in read.
Table read_phrase_list(int fd, const std::string& name, TableRead& read);

// Writes the comments as cxterm's header lines, then the entries, in UTF-8.
void write_phrase_list(const Table& table, TextWriter& out);

}  // namespace glyphora
