// SPDX-License-Identifier: GPL-3.0-or-later
// The YAML header of a Rime dictionary: the bytes stand between its "---"
// and "...", a few entries follow, and the first byte chooses the set and
// whether the table is a file (so that its import_tables are looked for
// beside it) or standard input.
#include "fuzz/fuzz_support.h"
#include "tabimport/tabimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const sets[] = {"-mg", "-mb", "-mh", "-mk", "-ms"};
    std::string table = "---\n";
    table.append(reinterpret_cast<const char*>(data + 1), size - 1);
    table += "\n...\n\xE5\x95\x8A\tab\t1\n\xE9\x98\xBF\tzab\t10%\n\xE5\x95\x8A\tzz\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.data());
    std::vector<std::string> args = {"-f", "rime", sets[data[0] % 5]};
    if ((data[0] & 0x80) != 0) {
        const std::string path = fuzz::scratch_dir() + "/t.dict.yaml";
        fuzz::write_whole(path, bytes, table.size());
        args.push_back(path);
        fuzz::run_on(glyphora::tabimport::run_tabimport, args, {}, nullptr, 0);
    } else {
        fuzz::run_on(glyphora::tabimport::run_tabimport, args, {}, bytes, table.size());
    }
    return 0;
}
