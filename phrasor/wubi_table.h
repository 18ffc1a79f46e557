// SPDX-License-Identifier: GPL-3.0-or-later
// The Wubi keys of the GB characters, loaded from wubi.dic.
#pragma once

#include <array>
#include <vector>

#include "common/char_codes.h"

namespace glyphora::phrasor {

inline constexpr std::size_t wubi_code_len = 4;

// A character's key: its first 4 bytes, a shorter key padded with NULs,
// so that a key is at least i + 1 bytes long exactly when its byte i is
// not NUL.
using WubiKey = std::array<char, wubi_code_len>;

struct WubiTable {
    std::vector<WubiKey> keys;  // by character index
    bool has_newline = false;   // some key holds a 0x0A byte
    bool whole = true;          // false when the file ended before its sizes were met
};

// Opens wubi.dic by the dictionary search path and reads its header and GB
// slots, keeping the first 4 bytes of each slot whatever the file's key
// width. Ends the run with its message when the file is missing or not GB.
WubiTable load_wubi_table(const char* const* envp);

}  // namespace glyphora::phrasor
