// The command line of the code converter.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyphora::lexitor {

// Representation of one side of a conversion.
enum ModeCode : int {
    mode_unset = -1,
    mode_dictionary = 0,  // keys of a dictionary file
    mode_gb = 1,          // GB codes; HZ text on input with -h
    mode_big5 = 2,
    mode_wildkey = 5,     // output only: keys with wildcard and preview lookups
    mode_quwei = 6,
};

struct LexitorOptions {
    int in_mode = mode_unset;
    int out_mode = mode_unset;
    std::optional<std::string> in_name;
    std::optional<std::string> out_name;
    bool hz_display = false;  // -h: HZ for GB text, HK layout for Big5
};

// False when the usage is due: no argument, or one that is not an option.
// A remainder of one letter after -i or -o is a mode letter; a longer one
// is a file name. A name stays set when a later letter replaces mode 0.
bool parse_options(const std::vector<std::string>& args, LexitorOptions& options);

const std::string& usage_text();

}  // namespace glyphora::lexitor
