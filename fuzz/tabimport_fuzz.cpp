// SPDX-License-Identifier: GPL-3.0-or-later
// A peer table on standard input; the first byte chooses the format and
// the character set.
#include "fuzz/fuzz_support.h"
#include "tabimport/tabimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const formats[] = {"fcitx", "ibus", "rime", "utf8"};
    static const char* const sets[] = {"-mg", "-mb", "-mh", "-mk", "-ms"};
    fuzz::run_on(glyphora::tabimport::run_tabimport, {"-f", formats[data[0] % 4], sets[data[0] / 4 % 5]}, {}, data + 1,
                 size - 1);
    return 0;
}
