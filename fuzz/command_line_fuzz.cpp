// SPDX-License-Identifier: GPL-3.0-or-later
// Each program's command line: arguments are the input's NUL-separated
// parts; the first byte chooses the program. Runs in a scratch directory
// with a dictionary of each kind, on a short fixed input.
#include "fuzz/fuzz_support.h"
#include "lexitor/lexitor.h"
#include "phrasor/phrasor.h"
#include "tabulon/tabulon.h"
#include "untabulon/untabulon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string& dir = fuzz::scratch_dir();
    static bool prepared = false;
    if (!prepared) {
        std::string gb(16 + 6768 * 4, '\0');
        gb[0] = 1;
        gb[1] = 4;
        gb.replace(16, 2, "ab");
        fuzz::write_whole(dir + "/wubi.dic", reinterpret_cast<const std::uint8_t*>(gb.data()), gb.size());
        if (::chdir(dir.c_str()) != 0) std::abort();
        prepared = true;
    }
    std::vector<std::string> args = fuzz::split_args(data + 1, size - 1);
    static const std::uint8_t input[] = "BEGINDICTIONARY\nab \xB0\xA1\xB0\xA2 1601\n\xB0\xA1\xB0\xA2~{0!~}\n";
    const std::vector<std::string> env{"HZINPUTDIR=" + dir, "SOURCE_DATE_EPOCH=0"};
    switch (data[0] % 4) {
    case 0: fuzz::run_on(glyphora::tabulon::run_tabulon, args, env, input, sizeof input - 1); break;
    case 1: fuzz::run_on(glyphora::lexitor::run_lexitor, args, env, input, sizeof input - 1); break;
    case 2: fuzz::run_on(glyphora::phrasor::run_phrasor, args, env, input, sizeof input - 1); break;
    default: fuzz::run_on(glyphora::untabulon::run_untabulon, args, env, input, sizeof input - 1); break;
    }
    return 0;
}
