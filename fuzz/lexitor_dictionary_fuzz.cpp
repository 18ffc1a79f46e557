// SPDX-License-Identifier: GPL-3.0-or-later
// A dictionary file together with a key stream. The first byte chooses the
// output side (GB, the same dictionary, another dictionary, or wildkey mode,
// with or without -h) and the next three the length of the dictionary part,
// so that a whole Big5 dictionary of width 8 fits. With bit 0x40 of the
// first byte, the key stream is given again and again past the 16 KiB after
// which the key loops look keys up in the prefix tables.
#include "fuzz/fuzz_support.h"
#include "lexitor/lexitor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t dict_len = std::min<std::size_t>(size - 4, data[1] * 65536u + data[2] * 256u + data[3]);
    const std::string& dir = fuzz::scratch_dir();
    fuzz::write_whole(dir + "/in.dic", data + 4, dict_len);
    static bool other_written = false;
    if (!other_written) {
        // A small GB dictionary of width 5 with a few keys, as the other side.
        std::string other(16 + 6768 * 5, '\0');
        other[0] = 1;
        other[1] = 5;
        other[2] = '?';
        other.replace(16, 5, "abcde");
        other.replace(16 + 5 * 100, 2, "zh");
        fuzz::write_whole(dir + "/other.dic", reinterpret_cast<const std::uint8_t*>(other.data()), other.size());
        other_written = true;
    }
    static const char* const outputs[] = {"-og", "-oin.dic", "-oother.dic", "-ow", "-oq", "-ob"};
    std::vector<std::string> args{"-iin.dic", outputs[data[0] % 6]};
    if (data[0] & 0x80) args.push_back("-h");
    const std::uint8_t* keys = data + 4 + dict_len;
    const std::size_t keys_len = size - 4 - dict_len;
    if ((data[0] & 0x40) != 0 && keys_len > 0) {
        std::string stream;
        while (stream.size() < 20000) {
            stream.append(reinterpret_cast<const char*>(keys), keys_len);
            stream += '\n';
        }
        fuzz::run_on(glyphora::lexitor::run_lexitor, args, {"HZINPUTDIR=" + dir},
                     reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
        return 0;
    }
    fuzz::run_on(glyphora::lexitor::run_lexitor, args, {"HZINPUTDIR=" + dir}, keys, keys_len);
    return 0;
}
