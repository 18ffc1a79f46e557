// SPDX-License-Identifier: GPL-3.0-or-later
// The key escape decoder on any bytes: it must stay within the key, never
// lengthen it, and leave the bytes after the old terminator alone.
#include <cstring>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> key(data, data + size);
    key.push_back('\0');
    const std::size_t old_len = std::strlen(key.data());
    std::vector<char> before = key;
    try {
        glyphora::unescape_key(key.data(), 0);
    } catch (const glyphora::Fatal& fatal) {
        if (fatal.exit_code != 1) std::abort();
        return 0;
    }
    if (std::strlen(key.data()) > old_len) std::abort();
    if (std::memcmp(key.data() + old_len, before.data() + old_len, key.size() - old_len) != 0) std::abort();
    return 0;
}
