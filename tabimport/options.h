// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the table importer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/char_sets.h"
#include "common/peer_formats.h"

namespace glyphora::tabimport {

// The UTF-8 tables it reads: fcitx5's libime text table, an ibus-table
// source or database, a Rime dictionary, or a Glyphora table in UTF-8.
struct TabimportOptions {
    std::optional<PeerFormat> format;  // -f
    std::optional<CharSetId> set;      // -mg, -mb, -mh
    std::optional<std::string> file;   // none (or "-"): standard input
};

// False when the usage is due: no -f or -m, an unknown one, or a second
// file name.
bool parse_options(const std::vector<std::string>& args, TabimportOptions& options);

const std::string& usage_text();

}  // namespace glyphora::tabimport
