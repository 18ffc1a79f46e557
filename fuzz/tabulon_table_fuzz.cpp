// SPDX-License-Identifier: GPL-3.0-or-later
// The table on standard input; the first three bytes choose the mode, the
// key width and the wildkey symbol.
#include "fuzz/fuzz_support.h"
#include "tabulon/tabulon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const char* const modes[] = {"-mg", "-mb", "-mh", "-mk", "-ms"};
    const std::vector<std::string> args{modes[data[0] % 5], "-k" + std::to_string(3 + data[1] % 7),
                                        std::string("-w") + static_cast<char>(data[2] ? data[2] : '?')};
    fuzz::run_on(glyphora::tabulon::run_tabulon, args, {}, data + 3, size - 3);
    return 0;
}
