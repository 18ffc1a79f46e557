// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the phrase encoder.
#pragma once

#include <string>
#include <vector>

namespace glyphora::phrasor {

enum class Style { cxterm, njstar };

// The comment character that starts each header line of the style.
inline char comment_char(Style style) { return style == Style::cxterm ? '#' : '*'; }

// Only the first argument counts: -c cxterm, -n NJStar (later characters
// ignored); one that does not begin with "-" runs in the cxterm style.
// False when the usage is due.
struct PhrasorOptions {
    Style style = Style::cxterm;
    bool utf8_text = false;  // -u after the style: UTF-8 text in and out
    // Where the usage is due, the argument at fault and what is wrong with
    // it, a line; and warning lines of the arguments that are not read.
    std::string usage_fault;
    std::string warnings;
};

// The style is the first argument's; of the others only -u counts.
bool parse_options(const std::vector<std::string>& args, PhrasorOptions& options);

const std::string& usage_text();

}  // namespace glyphora::phrasor
