// SPDX-License-Identifier: GPL-3.0-or-later
// A peer table on standard input. The first byte chooses the format and
// the character set; the second the key rule (-p) and whether the bytes up
// to the first line end are a pattern of -x, the table following them.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "tabimport/tabimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const char* const formats[] = {"fcitx", "ibus", "rime", "utf8"};
    static const char* const sets[] = {"-mg", "-mb", "-mh", "-mk", "-ms"};
    static const char* const rules[] = {"longest", "weight", "first", "last"};
    std::vector<std::string> args = {"-f", formats[data[0] % 4], sets[data[0] / 4 % 5], "-p", rules[data[1] % 4]};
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
