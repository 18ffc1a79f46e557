// SPDX-License-Identifier: GPL-3.0-or-later
// wubi.dic together with the text: the first two bytes give the length of
// the dictionary part, the third chooses the style.
#include "fuzz/fuzz_support.h"
#include "phrasor/phrasor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t dict_len = std::min<std::size_t>(size - 3, data[0] * 256u + data[1]);
    const std::string& dir = fuzz::scratch_dir();
    fuzz::write_whole(dir + "/wubi.dic", data + 3, dict_len);
    std::vector<std::string> args = {data[2] & 1 ? "-n" : "-c"};
    if (data[2] & 2) args.push_back("-u");  // UTF-8 text
    fuzz::run_on(glyphora::phrasor::run_phrasor, args, {"HZINPUTDIR=" + dir, "SOURCE_DATE_EPOCH=0"},
                 data + 3 + dict_len, size - 3 - dict_len);
    return 0;
}
