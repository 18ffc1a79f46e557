// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/options.h"

#include "common/version.h"

namespace glyphora::lexitor {

namespace {

bool set_side(const std::string& arg, bool output, std::optional<Mode>& mode, std::optional<std::string>& name,
              CharSetId& text) {
    if (arg.size() > 3) {
        name = arg.substr(2);
        mode = Mode::dictionary;
        return true;
    }
    const char letter = arg.size() > 2 ? arg[2] : '\0';
    // The HK order of Big5 is b with -h, not a letter of its own.
    if (const std::optional<CharSetId> set = char_set_of_letter(letter); set && letter != 'h') {
        mode = Mode::text;
        text = *set;
        return true;
    }
    switch (letter) {
    case 'q': mode = Mode::quwei; return true;
    case 'w':
        if (!output) return false;
        mode = Mode::wildkey;
        return true;
    default: return false;
    }
}

}  // namespace

bool parse_options(const std::vector<std::string>& args, LexitorOptions& options) {
    if (args.empty()) return false;
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '-') return false;
        const char letter = arg.size() > 1 ? arg[1] : '\0';
        if (letter == 'i') {
            if (!set_side(arg, false, options.in_mode, options.in_name, options.in_text)) return false;
        } else if (letter == 'o') {
            if (!set_side(arg, true, options.out_mode, options.out_name, options.out_text)) return false;
        } else if (letter == 'h') {
            options.hz_text = true;
            options.big5_layout = Big5Layout::hk;
        } else if (arg == "-u") {
            options.utf8_text = true;
        } else {
            return false;
        }
    }
    return true;
}

const std::string& usage_text() {
    static const std::string text =
        "\t\t<<Glyphora>>\n"
        "Usage\tlexitor -i[g,b,q,in.dic] -o[q,g,b,w,out.dic] [-h] [< infile] [> outfile]\n"
        "\t-i for input dictionary;"
        "\t-o for output dictionary;\n"
        "\t-h for HZ or HongKong display mode.\n"
        "\t-u for UTF-8 text in and out (not with HZ).\n"
        "\tg: for GB code;\t\tq: for Qu Wei code;\n"
        "\tb: for ETen Big5;\tin.dic: reading from a dictionary file.\n"
        "\tk: for GBK;\t\ts: for Big5-HKSCS.\n"
        "VERSION " GLYPHORA_VERSION "\tGlyphora developers\n";
    return text;
}

}  // namespace glyphora::lexitor
