// SPDX-License-Identifier: GPL-3.0-or-later
// A peer table on standard input. The first byte chooses the format and
// the character set; the second the key rule (-p), whether the bytes up
// to the first line end are a pattern of -x, the table following them, and
// whether the whole table is written in a format (-t) instead.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "tabimport/tabimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const char* const formats[] = {"fcitx", "ibus", "rime", "utf8", "phrases"};
    static const char* const sets[] = {"-mg", "-mb", "-mh", "-mk", "-ms"};
    static const char* const rules[] = {"longest", "weight", "first", "last"};
    std::vector<std::string> args = {"-f", formats[data[0] % 5]};
    if ((data[1] & 8) != 0) {
        args.insert(args.end(), {"-t", formats[data[1] / 16 % 5]});
    } else {
        args.insert(args.end(), {sets[data[0] / 5 % 5], "-p", rules[data[1] % 4]});
    }
    const std::uint8_t* table = data + 2;
    const std::uint8_t* end = data + size;
    if ((data[1] & 4) != 0) {
        const std::uint8_t* line_end = std::find(table, end, '\n');
        args.insert(args.end(), {"-x", std::string(table, line_end)});
        table = line_end == end ? end : line_end + 1;
    }
    fuzz::run_on(glyphora::tabimport::run_tabimport, args, {}, table, static_cast<std::size_t>(end - table));
    return 0;
}
