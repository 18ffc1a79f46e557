// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the code converter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/char_codes.h"
#include "common/char_sets.h"
#include "lexitor/mode.h"

namespace glyphora::lexitor {

struct LexitorOptions {
    std::optional<Mode> in_mode;
    std::optional<Mode> out_mode;
    std::optional<std::string> in_name;
    std::optional<std::string> out_name;
    // The set of each text side, by its letter; Big5 in the HK order with -h.
    CharSetId in_text = CharSetId::gb2312;
    CharSetId out_text = CharSetId::gb2312;
    // -h has two meanings, one for each base.
    bool hz_text = false;                       // GB text is HZ text
    Big5Layout big5_layout = Big5Layout::eten;  // HK order for Big5 level 2
    // -u: the characters of the set are UTF-8 wherever they are read or
    // written as text; keys and QuWei numbers stay ASCII.
    bool utf8_text = false;
    // Where the usage is due: the argument at fault and what is wrong with
    // it, a line; none when no argument is given. And warning lines of what
    // an argument holds that is not read (-hu is -h).
    std::string usage_fault;
    std::string warnings;
};

// False when the usage is due: no argument, or one that is not an option.
// A remainder of one letter after -i or -o is a mode letter (a set's
// letter but h, q, or w); a longer one is a file name. A name stays set when a later letter replaces mode 0.
bool parse_options(const std::vector<std::string>& args, LexitorOptions& options);

const std::string& usage_text();

}  // namespace glyphora::lexitor
