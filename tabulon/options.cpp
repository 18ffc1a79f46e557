// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabulon/options.h"

#include "common/command_line.h"
#include "common/version.h"

#include <climits>

namespace glyphora::tabulon {

namespace {

// The number at the start of the text, as C's atoi reads it: white space,
// an optional sign, then digits up to the first other byte; no digits give
// 0. Values too large for any key width are held at a large bound.
long leading_number(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 1000000) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Only the byte after -m or -w counts: the rest of the argument is said,
// and where it begins with an option's letter, how to give that option.
void warn_of_rest(const std::string& arg, TabulonOptions& options) {
    if (arg.size() <= 3) return;
    options.warnings += ignored_rest(arg, 3, arg[3] == 'k' || arg[3] == 'm' || arg[3] == 'w');
}

}  // namespace

bool parse_options(const std::vector<std::string>& args, TabulonOptions& options) {
    if (args.empty()) return false;
    for (const std::string& arg : args) {
        if (arg.size() < 2 || arg[0] != '-') {
            options.usage_fault =
                bad_argument(arg, arg == "-" ? "no such option"
                                             : "options begin with -; a number or a letter stands in the argument of "
                                               "its option (-k5, -mb)");
            return false;
        }
        const char third = arg.size() > 2 ? arg[2] : '\0';
        switch (arg[1]) {
        case 'm': {
            const std::optional<CharSetId> set = char_set_of_letter(third);
            if (!set) {
                options.usage_fault =
                    bad_argument(arg, third == '\0' ? "a set letter follows -m: g, b, h, k or s"
                                                    : std::string("no set ") + third + ": g, b, h, k or s");
                return false;
            }
            options.set = *set;
            warn_of_rest(arg, options);
            break;
        }
        case 'k': options.max_key_len = leading_number(arg.substr(2)); break;
        case 'w':
            options.wildkey = static_cast<std::uint8_t>(third);
            warn_of_rest(arg, options);
            break;
        default: options.usage_fault = bad_argument(arg, "no such option"); return false;
        }
    }
    return true;
}

const std::string& usage_text() {
    static const std::string text =
        "\t<<Convert Chinese Character Input Table into Dictionary Format>>\n"
        "Usage:\ttabulon [-m[g,b,h]] -kkey_len [-wsymbol] < infile > outfile\n"
        "      \t-k for maximum input key length;\n"
        "      \t-w for wildkey symbol (defaults is ?);\n"
        "      \t-m[g,b,h]  g for GB;\tb for ETen Big5;\n"
        "      \t           h for HongKong Big5 (defaults GB).\n"
        "      \t-mk for GBK;\t-ms for Big5-HKSCS.\n"
        "VERSION " GLYPHORA_VERSION "\tGlyphora developers\n";
    return text;
}

}  // namespace glyphora::tabulon
