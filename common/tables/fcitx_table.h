// SPDX-License-Identifier: GPL-3.0-or-later
// fcitx5's table text, as libime_tabledict dumps and compiles it: a header
// of Name=value lines (KeyCode=, Length=, InvalidChar=, ...) and a [Rule]
// section, then "code text" lines after [Data].
#pragma once

#include <string>

#include "common/tables/table.h"
#include "common/tables/table_read.h"
#include "common/text_stream.h"

namespace glyphora {

// Reads the table from fd: every entry after [Data], the settings of its
// header. Lines that are no entry are counted in read.
Table read_fcitx_table(int fd, const std::string& name, TableRead& read);

// Writes KeyCode=, Length=, the settings kept, the rule, then the entries.
void write_fcitx_table(const Table& table, TextWriter& out);

}  // namespace glyphora
