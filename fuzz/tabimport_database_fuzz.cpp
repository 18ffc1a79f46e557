// SPDX-License-Identifier: GPL-3.0-or-later
// An ibus-table database: the bytes are the SQLite file itself, written to
// the scratch directory and imported; the first byte chooses the set, and
// with its bit 0x80 the next four (big-endian) give the length of the
// database, the bytes after it being its write-ahead log.
#include "fuzz/fuzz_support.h"
#include "tabimport/tabimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const sets[] = {"-mg", "-mb", "-mh"};
    const std::string path = fuzz::scratch_dir() + "/t.db";
    const std::uint8_t* db = data + 1;
    std::size_t db_size = size - 1, log_size = 0;
    if ((data[0] & 0x80) != 0 && size >= 5) {
        const std::size_t stated =
            std::size_t{data[1]} << 24 | std::size_t{data[2]} << 16 | std::size_t{data[3]} << 8 | data[4];
        db = data + 5;
        db_size = std::min(stated, size - 5);
        log_size = size - 5 - db_size;
    }
    fuzz::write_whole(path, db, db_size);
    fuzz::write_whole(path + "-wal", db + db_size, log_size);
    fuzz::run_on(glyphora::tabimport::run_tabimport, {"-f", "ibus", sets[data[0] % 3], path}, {}, nullptr, 0);
    return 0;
}
