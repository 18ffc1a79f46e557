// Finding the phrases of a line of GB text and writing each with its code.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/text_stream.h"
#include "phrasor/wubi_table.h"

namespace glyphora::phrasor {

struct PhrasorContext {
    WubiTable table;
    long line_number = -1;
    TextWriter* out = nullptr;
    int err_fd = 2;
};

// The four code letters of a phrase of n >= 2 characters from the keys of
// its characters (first, second, third, last), or false when a key that
// contributes is too short to give its letters.
bool phrase_code(const WubiTable& table, const std::string_view phrase, std::array<char, 4>& code);

// Scans one input line [begin, end) (its 0x0A included) and writes its
// phrases. Ends the run on a byte that cannot be part of a GB character
// inside a phrase.
void encode_line(PhrasorContext& ctx, char* begin, char* end);

}  // namespace glyphora::phrasor
