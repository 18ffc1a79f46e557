// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the dictionary decompiler.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/char_codes.h"
#include "common/tables/formats.h"

namespace glyphora::untabulon {

// What the dictionary is written as: a table for the table compiler, the
// same table in UTF-8, or the UTF-8 table of another input method.
struct UntabulonOptions {
    std::optional<PeerFormat> peer;             // -f other than table; none for the table format
    bool rime_schema = false;                   // -f rime-schema: the schema beside a Rime dictionary
    std::optional<std::string> name;            // -n: the table's name in a peer format
    Big5Layout big5_layout = Big5Layout::eten;  // -h: Big5 level 2 in the HK order
    std::optional<std::string> file;            // none (or "-"): standard input
    std::string usage_fault;                    // where the usage is due: the argument at fault, and why
};

// False when the usage is due: an unknown option or format, an option
// without its value, or a second file name.
bool parse_options(const std::vector<std::string>& args, UntabulonOptions& options);

const std::string& usage_text();

}  // namespace glyphora::untabulon
