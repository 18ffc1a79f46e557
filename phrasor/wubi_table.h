// SPDX-License-Identifier: GPL-3.0-or-later
// The Wubi keys of the GB characters, loaded from wubi.dic.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/char_codes.h"

namespace glyphora::phrasor {

inline constexpr std::size_t wubi_code_len = 4;

struct WubiTable {
    // 4 bytes a character; a key ends at its first NUL or after 4 bytes.
    std::vector<char> keys;
    std::vector<std::uint8_t> lengths;  // key length of each character, 0..4
    bool has_newline = false;           // some key holds a 0x0A byte
};

// Opens wubi.dic by the dictionary search path and reads its header and GB
// slots, keeping the first 4 bytes of each slot whatever the file's key
// width. Ends the run with its message when the file is missing or not GB.
WubiTable load_wubi_table(const char* const* envp);

inline std::string_view wubi_key(const WubiTable& table, CharIndex index) {
    const auto i = static_cast<std::size_t>(index);
    return {&table.keys[i * wubi_code_len], table.lengths[i]};
}

}  // namespace glyphora::phrasor
