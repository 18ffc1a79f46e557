// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the SQLite database of an ibus-table input method: the form in
// which Debian ships those tables.
#pragma once

#include <string>

#include "common/tables/table.h"
#include "common/tables/table_read.h"

namespace glyphora {

// True when the file begins as an SQLite database does.
bool is_sqlite_file(const std::string& path);

// Reads every row of the database's phrases table, in id order, as an
// entry (its id as the line number). Ends the run when the file is no
// database or has no phrases table.
Table read_ibus_database(const std::string& path, TableRead& read);

}  // namespace glyphora
