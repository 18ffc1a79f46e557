// SPDX-License-Identifier: GPL-3.0-or-later
#include "untabulon/options.h"

#include "common/version.h"

namespace glyphora::untabulon {

bool parse_options(const std::vector<std::string>& args, UntabulonOptions& options) {
    bool named = false;
    for (const std::string& arg : args) {
        if (arg == "-h") {
            options.big5_layout = Big5Layout::hk;
        } else if (arg == "-") {
            if (named) return false;
            named = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else {
            if (named) return false;
            named = true;
            options.file = arg;
        }
    }
    return true;
}

const std::string& usage_text() {
    static const std::string text =
        "\t<<Turn a Dictionary back into an Input Table>>\n"
        "Usage:\tuntabulon [-h] [dictionary] > table\n"
        "      \t-h for HongKong Big5 (level 2 in HK order; defaults ETen).\n"
        "      \tWithout a dictionary file, reads standard input.\n"
        "VERSION " GLYPHORA_VERSION "\tGlyphora developers\n";
    return text;
}

}  // namespace glyphora::untabulon
