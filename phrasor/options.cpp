// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/options.h"

#include "common/version.h"

namespace glyphora::phrasor {

bool parse_options(const std::vector<std::string>& args, Style& style) {
    if (args.empty()) return false;
    const std::string& first = args[0];
    if (first.empty() || first[0] != '-') {
        style = Style::cxterm;
        return true;
    }
    const char letter = first.size() > 1 ? first[1] : '\0';
    if (letter == 'c') {
        style = Style::cxterm;
    } else if (letter == 'n') {
        style = Style::njstar;
    } else {
        return false;
    }
    return true;
}

const std::string& usage_text() {
    static const std::string text =
        "\t<<Encode Chinese Character Phrase with Wu Bi Code>>\n"
        "Usage:\tphrasor -c[n] < file.gb > file.tit\n"
        "      \tOption  -c for NewFace cxterm CiZu; -n for NJStar CiZu\n"
        "VERSION " GLYPHORA_VERSION "\tGlyphora developers\n";
    return text;
}

}  // namespace glyphora::phrasor
