// SPDX-License-Identifier: GPL-3.0-or-later
// Building output lines: one entry per candidate, the line written once it
// reaches 67 bytes and at the end of every input line.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "common/text_stream.h"
#include "lexitor/mode.h"

namespace glyphora::lexitor {

inline constexpr std::size_t output_line_limit = 67;

// The line break: a line is written as soon as it holds 67 bytes or more,
// tested after each entry (never after an echo). Every writer asks this.
inline bool line_full(std::size_t len) { return len >= output_line_limit; }

// The entries of one length that a line of len bytes takes until it is
// full by line_full (at least one): the blocks of a key's run are cut so.
inline std::size_t entries_until_full(std::size_t len, std::size_t length) {
    return line_full(len) ? 1 : (output_line_limit - len + length - 1) / length;
}

// What an entry writes after its echo, for one character: the character's
// output bytes and, when they fit, its code text and the space. Entries are
// stored with a fixed stride (8 or 16 bytes), their length in the last
// byte, so that an entry is copied as one fixed-size move of
// max_entry_stride bytes. That copy relies on two things: the entries
// block has max_entry_stride bytes of padding behind its last entry, and
// the line buffer has room for the copy wherever an entry is appended
// (checked in debug builds). The padding, all NULs, is also the entry of
// index slot_count: the empty entry, of length 0.
struct OutputLine {
    TextWriter* out = nullptr;
    std::vector<char> buf;  // the line being built: buf[0, len)
    std::size_t len = 0;
    std::vector<char> entries;   // by CharIndex, formed by prepare_output_line
    std::size_t stride = 16;     // bytes per entry
    bool entries_whole = false;  // entries hold the code text and the space too
    bool clean = false;          // no line can hold a 0x0A byte before its end
    bool entries_clean = false;  // no entry holds a 0x0A (an echo still may)
    // The length every whole entry has, 0 when they differ. The text loop
    // then moves on by this number instead of by a byte it loads, so that
    // the next entry's copy need not wait for the last one's load.
    std::size_t uniform_length = 0;
    // The entries' lengths again, one byte each by CharIndex (and 0 for the
    // empty entry): a table small enough to stay in the first-level cache,
    // so that where the next entry goes does not wait on the load of the
    // last entry from a larger one.
    std::vector<std::uint8_t> lengths;
};

inline constexpr std::size_t max_entry_stride = 16;

// How the characters of the set are written: as its two-byte codes, GB in
// HZ frames, or in UTF-8.
enum class TextForm { codes, hz, utf8 };

// The most bytes a character takes in any form: an HZ frame of six.
inline constexpr std::size_t max_char_bytes = 6;

// The code text of a character on the output side: a key, QuWei digits, or
// nothing for GB and Big5 output.
using CodeOf = std::string_view (*)(const void* context, CharIndex c);

// Sets the output side: forms the output bytes of every character of the
// set in the form asked and, when every code
// text fits, the whole entry after the echo. Lines are clean when neither
// an entry nor an echo (never a 0x0A when tokens_clean) can hold a 0x0A
// byte; they are then written without looking for one.
void prepare_output_line(OutputLine& line, TextWriter& out, const CharSet& set, TextForm form, CodeOf code_of,
                         const void* context, bool tokens_clean);

// Writes the line and its newline, and empties it.
void write_line(OutputLine& line);

// The form of an entry after its echo: the character in the output form
// (in HZ each GB character in a "~{" "~}" frame of its own; in UTF-8 a
// character without a code point as U+FFFD), its code text, and a space.
// Written at dst, which has room for max_char_bytes + 1 bytes and the code;
// returns its length. The prepared entries and the plain loop both form
// them here.
std::size_t form_entry(char* dst, const CharSet& set, TextForm form, CharIndex c, std::string_view code);

inline bool text_mode(Mode mode) { return mode == Mode::text; }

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

// The key loops build a line straight in the writer's buffer while its
// entries and echoes hold no 0x0A and each echo is short; its bytes are then
// the writer's pending line.
// Otherwise, and for the rest of a line begun so, the line is built apart
// in buf, as put_candidate builds it.
inline constexpr std::size_t max_direct_echo = 1024;

// A token known to hold no 0x0A (token_clean: a key without escapes, which
// white space ended) is not searched for one.
inline bool can_append_in_place(const OutputLine& line, std::string_view token, bool token_clean = false) {
    return line.entries_clean && line.len == 0 && token.size() <= max_direct_echo &&
           (token_clean || std::memchr(token.data(), '\n', token.size()) == nullptr);
}

// Moves the unfinished line from the writer into buf.
void take_line_back(OutputLine& line);

// Ends the line in the writer's buffer once it is full.
inline void end_if_full(LineInPlace& w) {
    if (line_full(w.len)) w.end_line();
}

// Appends the echo of a token and the whole entries of its candidates, as
// put_candidate does for each, with the end of the line in a local: the
// path of key lookups, whose candidates are many. Only for whole entries.
inline void put_candidates(OutputLine& line, std::string_view token, const CharIndex* candidates, int count,
                           bool token_clean = false) {
    assert(line.entries_whole);
    if (can_append_in_place(line, token, token_clean)) {
        LineInPlace w(*line.out);
        w.p = append_bytes(w.p, token.data(), token.size());
        w.len += token.size();
        for (int i = 0; i < count; ++i) {
            const char* entry = &line.entries[static_cast<std::size_t>(candidates[i]) * line.stride];
            std::memcpy(w.p, entry, max_entry_stride);
            const auto n = static_cast<std::uint8_t>(entry[line.stride - 1]);
            w.p += n;
            w.len += n;
            end_if_full(w);
        }
        return;
    }
    if (LineInPlace::pending(*line.out) > 0) take_line_back(line);
    // Room for the echo, one entry's fixed-size copy and the line end; once
    // the line is written, its first 67 bytes and a copy fit.
    const std::size_t need = line.len + token.size() + max_entry_stride + 3;
    if (line.buf.size() < need) line.buf.resize(std::max(need, output_line_limit + 512));
    char* const base = line.buf.data();
    const char* const entries = line.entries.data();
    const std::size_t stride = line.stride;
    char* p = append_bytes(base + line.len, token.data(), token.size());
    for (int i = 0; i < count; ++i) {
        assert(static_cast<std::size_t>(p - base) + max_entry_stride <= line.buf.size());
        const char* entry = entries + static_cast<std::size_t>(candidates[i]) * stride;
        std::memcpy(p, entry, max_entry_stride);
        p += static_cast<std::uint8_t>(entry[stride - 1]);
        if (line_full(static_cast<std::size_t>(p - base))) {
            line.len = static_cast<std::size_t>(p - base);
            write_line(line);
            p = base;
        }
    }
    line.len = static_cast<std::size_t>(p - base);
}

// Writes an echo too long to hold: the bytes a long token holds, then its
// extra wildkey symbols, a block at a time.
void write_long_echo(TextWriter& out, std::string_view token, char symbol, std::size_t extra);

// put_candidates for a token too long to hold: the line so far goes to the
// writer, then the echo as write_long_echo makes it; the first entry ends
// that line.
void put_long_echo(OutputLine& line, std::string_view token, char symbol, std::size_t extra,
                   const CharIndex* candidates, int count);

// Writes the line if it holds anything. Inline: a stream of one key a line
// ends a line a key.
inline void end_line(OutputLine& line) {
    LineInPlace::end_pending(*line.out);
    if (line.len > 0) write_line(line);
}

}  // namespace glyphora::lexitor
