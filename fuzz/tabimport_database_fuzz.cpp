// SPDX-License-Identifier: GPL-3.0-or-later
// An ibus-table database: the bytes are the SQLite file itself, written to
// the scratch directory and imported; the first byte chooses the set.
#include "fuzz/fuzz_support.h"
#include "tabimport/tabimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const sets[] = {"-mg", "-mb", "-mh"};
    const std::string path = fuzz::scratch_dir() + "/t.db";
    fuzz::write_whole(path, data + 1, size - 1);
    fuzz::run_on(glyphora::tabimport::run_tabimport, {"-f", "ibus", sets[data[0] % 3], path}, {}, nullptr, 0);
    return 0;
}
