// SPDX-License-Identifier: GPL-3.0-or-later
// Text input in the modes g, g with -h (HZ), b with and without -h, and q;
// the first byte chooses the mode pair.
#include <tuple>

#include "fuzz/fuzz_support.h"
#include "lexitor/lexitor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string& dir = fuzz::scratch_dir();
    static bool big5_written = false;
    if (!big5_written) {
        // A Big5 dictionary of width 4 with keys at both ends of each level.
        std::string d(16 + 13094 * 4, '\0');
        d[0] = 2;
        d[1] = 4;
        d[2] = '?';
        for (int slot : {0, 5400, 5401, 13093}) d.replace(16 + slot * 4, 2, "kk");
        fuzz::write_whole(dir + "/big5.dic", reinterpret_cast<const std::uint8_t*>(d.data()), d.size());
        // GBK and Big5-HKSCS dictionaries with keys at the ends of their spaces.
        for (const auto& [name, base, slots] : {std::tuple{"gbk.dic", 3, 23940}, std::tuple{"hkscs.dic", 4, 18840}}) {
            std::string w(16 + static_cast<std::size_t>(slots) * 4, '\0');
            w[0] = static_cast<char>(base);
            w[1] = 4;
            w[2] = '?';
            for (int slot : {0, 62, 63, slots - 1}) w.replace(16 + static_cast<std::size_t>(slot) * 4, 2, "kk");
            fuzz::write_whole(dir + "/" + name, reinterpret_cast<const std::uint8_t*>(w.data()), w.size());
        }
        big5_written = true;
    }
    static const std::vector<std::vector<std::string>> modes = {
        {"-ig", "-oq"},
        {"-ig", "-oq", "-h"},
        {"-ib", "-obig5.dic"},
        {"-ib", "-obig5.dic", "-h"},
        {"-iq", "-og"},
        {"-iq", "-og", "-h"},
        // UTF-8 text in and out: characters cut by pieces, overlong forms,
        // surrogates, characters of four bytes and outside the set.
        {"-ig", "-oq", "-u"},
        {"-ib", "-obig5.dic", "-u"},
        {"-ib", "-obig5.dic", "-h", "-u"},
        {"-iq", "-og", "-u"},
        {"-ibig5.dic", "-ob", "-u"},
        {"-ibig5.dic", "-ow", "-u"},
        // GBK and Big5-HKSCS text, codes and UTF-8.
        {"-ik", "-ogbk.dic"},
        {"-is", "-ohkscs.dic"},
        {"-igbk.dic", "-ok"},
        {"-ihkscs.dic", "-os", "-u"},
        {"-ik", "-ogbk.dic", "-u"},
        {"-is", "-ohkscs.dic", "-u"},
    };
    fuzz::run_on(glyphora::lexitor::run_lexitor, modes[data[0] % modes.size()], {"HZINPUTDIR=" + dir}, data + 1,
                 size - 1);
    return 0;
}
