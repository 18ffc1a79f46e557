// SPDX-License-Identifier: GPL-3.0-or-later
// The list a lookup answers with, and the most each lookup gives.
#pragma once

#include <array>

#include "common/char_codes.h"

namespace glyphora::lexitor {

struct CandidateList {
    std::array<CharIndex, 256> entries{};
    int count = 0;
};

inline constexpr int lookup_cap = 256;
inline constexpr int wildkey_cap = 255;
inline constexpr int preview_result_cap = 256;

}  // namespace glyphora::lexitor
