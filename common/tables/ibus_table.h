// SPDX-License-Identifier: GPL-3.0-or-later
// ibus-table's source, as ibus-table-createdb compiles it: a definition of
// NAME = value lines, then "code<TAB>text<TAB>frequency" lines between
// BEGIN_TABLE and END_TABLE. Its databases are read by ibus_database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/tables/table.h"
#include "common/tables/table_read.h"
#include "common/text_stream.h"

namespace glyphora {

// Reads the source from fd: every entry of its table, the settings of its
// definition. Lines that are no entry are counted in read.
Table read_ibus_table(int fd, const std::string& name, TableRead& read);

// Writes the comments, the definition and the table.
void write_ibus_table(const Table& table, TextWriter& out);

// The definition has room for a wildcard symbol that is printable and no
// key letter.
bool ibus_wildcard_fits(std::uint8_t symbol, std::string_view key_letters);

}  // namespace glyphora
