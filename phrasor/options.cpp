// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/options.h"

#include "common/command_line.h"
#include "common/version.h"

namespace glyphora::phrasor {

namespace {

// What an argument that is not read is told as: a file name is not read
// (the text comes on standard input), anything else is ignored.
std::string not_read(const std::string& arg) {
    if (!arg.empty() && arg[0] != '-') {
        return "Warning: '" + arg + "' is not read: phrasor reads the text on standard input (phrasor -c < " + arg +
               ")\n";
    }
    return "Warning: '" + arg + "' is ignored\n";
}

bool parse_style(const std::vector<std::string>& args, PhrasorOptions& options) {
    const std::string& first = args[0];
    if (first.empty() || first[0] != '-') {
        options.style = Style::cxterm;
        options.warnings += not_read(first);
        return true;
    }
    const char letter = first.size() > 1 ? first[1] : '\0';
    if (letter == 'c') {
        options.style = Style::cxterm;
    } else if (letter == 'n') {
        options.style = Style::njstar;
    } else {
        options.usage_fault = bad_argument(first, "the first argument is -c or -n");
        return false;
    }
    // Only the letter counts: -cu is -c, and its u is not -u.
    if (first.size() > 2) options.warnings += ignored_rest(first, 2, first.substr(2) == "u");
    return true;
}

}  // namespace

bool parse_options(const std::vector<std::string>& args, PhrasorOptions& options) {
    if (args.empty() || !parse_style(args, options)) return false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-u") {
            options.utf8_text = true;
        } else {
            options.warnings += not_read(args[i]);
        }
    }
    return true;
}

const std::string& usage_text() {
    static const std::string text =
        "\t<<Encode Chinese Character Phrase with Wu Bi Code>>\n"
        "Usage:\tphrasor -c[n] < file.gb > file.tit\n"
        "      \tOption  -c for NewFace cxterm CiZu; -n for NJStar CiZu\n"
        "      \tOption  -u after it for UTF-8 text in and out\n"
        "VERSION " GLYPHORA_VERSION "\tGlyphora developers\n";
    return text;
}

}  // namespace glyphora::phrasor
