// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/options.h"

#include "common/command_line.h"
#include "common/version.h"

namespace glyphora::lexitor {

namespace {

// Turns the argument list into a LexitorOptions, left to right, stopping at the first argument
// that cannot be read. parse_options tells options apart by the character after the dash and hands
// -i and -o to set_side, which writes the mode, name and set of one side through references into
// the same struct. A false return means the usage is due, with the reason in usage_fault, or none
// when there was no argument; what was set before the fault stays set.
bool set_side(const std::string& arg, bool output, std::optional<Mode>& mode, std::optional<std::string>& name,
              CharSetId& text, std::string& fault) {
    // Two or more characters after the option letter are a file name: -ig is GB text, but -igb
    // names a dictionary gb.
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
        if (output) {
            mode = Mode::wildkey;
            return true;
        }
        fault = bad_argument(arg, "w (wildkey mode) is a mode of the output, -ow");
        return false;
    // A bare -i or -o, for which letter was set to NUL above.
    case '\0':
        fault = bad_argument(arg, "a mode letter or a dictionary file follows " + arg +
                                      " in the same argument, as in " + arg + "g or " + arg + "wubi.dic");
        return false;
    // The letter h ends here too, as the test above turns it away.
    default:
        fault = bad_argument(arg, std::string("no mode ") + letter + ": g, b, k, s, q" + (output ? ", w" : "") +
                                      ", or a dictionary file of two letters or more");
        return false;
    }
}

}  // namespace

bool parse_options(const std::vector<std::string>& args, LexitorOptions& options) {
    if (args.empty()) return false;
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '-') {
            options.usage_fault = bad_argument(arg,
                                               "options begin with -; a mode or a file name stands in the "
                                               "argument of its option (-ig, -owubi.dic)");
            return false;
        }
        // A lone dash gets NUL here, matches no option below and is refused.
        const char letter = arg.size() > 1 ? arg[1] : '\0';
        if (letter == 'i') {
            if (!set_side(arg, false, options.in_mode, options.in_name, options.in_text, options.usage_fault))
                return false;
        } else if (letter == 'o') {
            if (!set_side(arg, true, options.out_mode, options.out_name, options.out_text, options.usage_fault))
                return false;
        } else if (letter == 'h') {
            // Both meanings are set at once, so -h may stand before or after the -i and -o it
            // affects.
            options.hz_text = true;
            options.big5_layout = Big5Layout::hk;
            // Only the letter counts: -hu is -h, and its u is not -u.
            if (arg.size() > 2) options.warnings += ignored_rest(arg, 2, arg.substr(2) == "u");
        } else if (arg == "-u") {
            // Compared whole, so -ux is refused where -hx only earns a warning.
            options.utf8_text = true;
        } else {
            options.usage_fault = bad_argument(arg, "no such option");
            return false;
        }
    }
    return true;
}

const std::string& usage_text() {
    // Built at the first call and kept, so the returned reference stays valid.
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
