// SPDX-License-Identifier: GPL-3.0-or-later
// The table compiler's table with its characters in UTF-8 (glyphora-dict(5)):
// the native table's grammar and sections, a header comment that names the
// wildcard symbol, and characters of any script.
#pragma once

#include <string>

#include "common/tables/table.h"
#include "common/tables/table_read.h"
#include "common/text_stream.h"

namespace glyphora {

// Reads the table from fd: an entry for each character of a line, with the
// line's key decoded and its section; the wildcard symbol of the header
// comment. Lines that are no entry, or no UTF-8, are counted in read.
Table read_utf8_table(int fd, const std::string& name, TableRead& read);

// Writes the table as the native table is written (write_native_table).
void write_utf8_table(const Table& table, TextWriter& out);

}  // namespace glyphora
