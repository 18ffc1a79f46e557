// Building output lines: one entry per candidate, the line written once it
// reaches 67 bytes and at the end of every input line.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "char_codes.h"
#include "text_stream.h"

namespace glyphora::lexitor {

inline constexpr std::size_t output_line_limit = 67;

// The output form of one character: its bytes, and their number in the
// last byte, so an entry copies a fixed eight bytes.
struct Glyph {
    char bytes[7];
    std::uint8_t len;
};

struct OutputLine {
    TextWriter* out = nullptr;
    std::vector<char> buf;  // the line being built: buf[0, len)
    std::size_t len = 0;
    std::uint8_t base = 1;    // encoding base of the output side
    bool hz_display = false;  // GB as HZ frames, Big5 in the HK layout
    std::vector<Glyph> glyphs;  // by CharIndex, formed by prepare_output_line
};

// Sets the output side and forms the output bytes of every character.
void prepare_output_line(OutputLine& line, TextWriter& out, std::uint8_t base, bool hz_display);

// Writes the line and its newline, and empties it.
void write_line(OutputLine& line);

inline bool text_mode(int mode) { return mode == 1 || mode == 2; }  // GB or Big5 text

// Copies a run of bytes; short runs, which most entries are, with two
// overlapping fixed-size moves instead of a call or a byte loop.
inline char* append_bytes(char* p, const char* src, std::size_t n) {
    if (n >= 4 && n <= 8) {
        std::memcpy(p, src, 4);
        std::memcpy(p + n - 4, src + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(p, src, 2);
        std::memcpy(p + n - 2, src + n - 2, 2);
    } else if (n == 1) {
        *p = *src;
    } else if (n > 8) {
        std::memcpy(p, src, n);
    }
    return p + n;
}

// Appends one entry: the token before the first candidate (i == 0) unless
// the input is GB or Big5 text, the character in the output form, the code
// text unless the output is GB or Big5 text, and a space. The line is
// written once it holds 67 bytes or more.
[[gnu::always_inline]] inline void put_candidate(OutputLine& line, int i, int in_mode, int out_mode, std::string_view token, CharIndex c,
                          std::string_view code) {
    const bool echo = i == 0 && !text_mode(in_mode);
    const bool with_code = !text_mode(out_mode);
    // Room for the longest entry, the whole eight-byte glyph copy and the
    // newline that may follow.
    const std::size_t need = line.len + (echo ? token.size() : 0) + sizeof(Glyph) + (with_code ? code.size() : 0) + 2;
    if (line.buf.size() < need) line.buf.resize(std::max(need, output_line_limit + 512));
    char* p = line.buf.data() + line.len;
    if (echo) p = append_bytes(p, token.data(), token.size());
    const Glyph& glyph = line.glyphs[static_cast<std::size_t>(c)];
    std::memcpy(p, &glyph, sizeof glyph);
    p += glyph.len;
    if (with_code) p = append_bytes(p, code.data(), code.size());
    *p++ = ' ';
    line.len = static_cast<std::size_t>(p - line.buf.data());
    if (line.len >= output_line_limit) write_line(line);
}

// Writes the line if it holds anything.
void end_line(OutputLine& line);

}  // namespace glyphora::lexitor
