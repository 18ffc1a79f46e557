// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the table compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/char_sets.h"

namespace glyphora::tabulon {

struct TabulonOptions {
    CharSetId set = CharSetId::gb2312;  // -mg, -mb, -mh
    long max_key_len = 4;
    std::uint8_t wildkey = '?';
    // Where the usage is due: the argument at fault and what is wrong with
    // it, a line; none when no argument is given. And warning lines of what
    // an argument holds that is not read (-mgk6 is -mg).
    std::string usage_fault;
    std::string warnings;
};

// Takes the arguments after the program name in order, a later one
// overriding an earlier one; false at the first argument that is not an
// option (the usage is due), or when there is no argument at all.
bool parse_options(const std::vector<std::string>& args, TabulonOptions& options);

// The seven-line usage text.
const std::string& usage_text();

}  // namespace glyphora::tabulon
