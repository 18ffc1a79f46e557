// SPDX-License-Identifier: GPL-3.0-or-later
// phrasor's phrases by a rule: a table of fcitx5, ibus-table or Rime and
// the text or word list it codes. The first byte chooses the options; the
// second and third give the length of the table part; when the
// first line after the table begins with "r ", the rest of it is a rule
// of -r.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "phrasor/phrasor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const char* const formats[] = {"fcitx", "ibus", "rime"};
    static const char* const picks[] = {"construct", "longest", "all"};
    const std::uint8_t mode = data[0];
    const std::size_t table_len = std::min<std::size_t>(size - 3, data[1] * 256u + data[2]);
    const std::string& dir = fuzz::scratch_dir();
    fuzz::write_whole(dir + "/table", data + 3, table_len);
    // Bits 0-1: the format, 2-3: -p, 4: -l, 5: -o, 6-7: the format of -o,
    // or -k when both are set.
    std::vector<std::string> args = {"-c",           "-f", formats[(mode & 3) % 3],   "-d",
                                     dir + "/table", "-p", picks[(mode >> 2 & 3) % 3]};
    if ((mode & 16) != 0) args.push_back("-l");
    if ((mode & 32) != 0) args.insert(args.end(), {"-o", formats[(mode >> 6) % 3]});
    if ((mode >> 6) == 3) args.push_back("-k");
    const std::uint8_t* text = data + 3 + table_len;
    const std::uint8_t* end = data + size;
    if (end - text > 2 && text[0] == 'r' && text[1] == ' ') {
        const std::uint8_t* line_end = std::find(text, end, '\n');
        args.insert(args.end(), {"-r", std::string(text + 2, line_end)});
        text = line_end == end ? end : line_end + 1;
    }
    fuzz::run_on(glyphora::phrasor::run_phrasor, args, {"SOURCE_DATE_EPOCH=0"}, text,
                 static_cast<std::size_t>(end - text));
    return 0;
}
