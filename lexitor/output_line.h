// Building output lines: one entry per candidate, the line written once it
// reaches 67 bytes and at the end of every input line.
#pragma once

#include <string>
#include <string_view>

#include "char_codes.h"
#include "text_stream.h"

namespace glyphora::lexitor {

inline constexpr std::size_t output_line_limit = 67;

struct OutputLine {
    TextWriter* out = nullptr;
    std::string text;
    std::uint8_t base = 1;    // encoding base of the output side
    bool hz_display = false;  // GB as HZ frames, Big5 in the HK layout
};

// Appends one entry: the token before the first candidate (i == 0) unless
// the input is GB or Big5 text, the character in the output form, the code
// text unless the output is GB or Big5 text, and a space.
void put_candidate(OutputLine& line, int i, int in_mode, int out_mode, std::string_view token, CharIndex c,
                   std::string_view code);

// Writes the line if it holds anything.
void end_line(OutputLine& line);

}  // namespace glyphora::lexitor
