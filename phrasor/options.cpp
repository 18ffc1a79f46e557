// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/options.h"

#include "common/version.h"

namespace glyphora::phrasor {

namespace {

bool parse_style(const std::vector<std::string>& args, Style& style) {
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

}  // namespace

bool parse_options(const std::vector<std::string>& args, PhrasorOptions& options) {
    if (args.empty() || !parse_style(args, options.style)) return false;
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "-u") options.utf8_text = true;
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
