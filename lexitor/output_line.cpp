// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/output_line.h"

#include "common/unicode.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace glyphora::lexitor {

// Forms output entries and writes the lines made of them. prepare_output_line comes first: it lays
// out an entry for each character of the set in slots of one stride, the last byte of a slot
// holding the entry's length, so an entry can be copied without being formed again. write_line
// sends the gathered bytes and empties the line for the next one. take_line_back and put_long_echo
// handle a line whose beginning is still pending in the writer.
void write_line(OutputLine& line) {
    if (line.clean) {
        write_clean_line(*line.out, line.buf.data(), line.len);
    } else {
        line.buf[line.len++] = '\n';
        write_text(*line.out, line.buf.data(), line.len);
    }
    line.len = 0;
}

// Returns the bytes written, with no NUL behind them; dst needs room for max_char_bytes, the code
// and the closing space.
std::size_t form_entry(char* dst, const CharSet& set, TextForm form, CharIndex c, std::string_view code) {
    const BytePair pair = bytes_of(set, c);
    std::size_t n;
    if (form == TextForm::utf8) {
        const std::uint32_t cp = unicode_of(set, c);
        // A pair is looked up only when no single code point exists; with neither, the replacement
        // character U+FFFD is written.
        const CodePointPair two = cp == 0 ? code_point_pair(set, c) : CodePointPair{};
        if (two.first != 0) {
            // A letter and its combining mark: 4 bytes, within max_char_bytes.
            n = put_utf8(dst, two.first);
            n += put_utf8(dst + n, two.second);
        } else {
            n = put_utf8(dst, cp != 0 ? cp : 0xFFFD);
        }
    } else if (form == TextForm::hz && set.id == CharSetId::gb2312) {
        // Each character carries its own frame: the GB bytes B0 A1 lose their high bits, giving 30
        // 21, and come out as ~{0!~}.
        const char frame[6] = {'~', '{', static_cast<char>(pair.lead & 0x7F), static_cast<char>(pair.trail & 0x7F),
                               '~', '}'};
        std::memcpy(dst, frame, 6);
        n = 6;
    } else {
        dst[0] = static_cast<char>(pair.lead);
        dst[1] = static_cast<char>(pair.trail);
        n = 2;
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
    if (!code.empty()) std::memcpy(dst + n, code.data(), code.size());
    n += code.size();
    dst[n++] = ' ';
    return n;
}

void prepare_output_line(OutputLine& line, TextWriter& out, const CharSet& set, TextForm form, CodeOf code_of,
                         const void* context, bool tokens_clean) {
    line.out = &out;
    const int count = set.slot_count;
    std::size_t longest = 0;
    bool newline = false;
    for (int i = 0; i < count; ++i) {
        const std::string_view code = code_of(context, static_cast<CharIndex>(i));
        longest = std::max(longest, code.size());
        newline = newline || code.find('\n') != std::string_view::npos;
    }
    // The longest entry, and its length byte.
    // Every character has the same length but in UTF-8.
    std::size_t longest_char = 0;
    for (int i = 0; i < (form == TextForm::utf8 ? count : 1); ++i) {
        char probe[max_char_bytes + 1];
        longest_char = std::max(longest_char, form_entry(probe, set, form, static_cast<CharIndex>(i), ""));
    }
    // longest_char already counts the space. Two-byte text with a 4-byte code gives 3 + 4 = 7,
    // which leaves the last byte of stride 8 for the length; a 5-byte code gives 8 and takes
    // stride 16.
    const std::size_t whole_len = longest_char + longest;
    line.entries_whole = whole_len < max_entry_stride;
    line.stride = line.entries_whole && whole_len < 8 ? 8 : 16;
    line.clean = tokens_clean && !newline;
    line.entries_clean = !newline;
    // Padding behind the last entry: a fixed sixteen-byte copy of an entry of
    // stride 8 reads past it, and the text loop copies it as the empty entry
    // of a pair that names no character.
    line.entries.assign(count * line.stride + max_entry_stride, '\0');
    // The extra length stays 0, matching the empty entry in the padding.
    line.lengths.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        char* e = &line.entries[i * line.stride];
        const auto c = static_cast<CharIndex>(i);
        const std::size_t n = form_entry(e, set, form, c, line.entries_whole ? code_of(context, c) : "");
        e[line.stride - 1] = static_cast<char>(n);
        line.lengths[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n);
        // The first length that differs sets this to 0, and it stays 0, since every entry has at
        // least its space.
        if (i == 0) line.uniform_length = n;
        if (n != line.uniform_length) line.uniform_length = 0;
    }
    if (!line.entries_whole) line.uniform_length = 0;
}

// Moves the pending bytes to the start of buf, so line.len must be 0 or held bytes would be
// overwritten.
void take_line_back(OutputLine& line) {
    const std::size_t n = LineInPlace::pending(*line.out);
    assert(line.len == 0);
    if (line.buf.size() < n + output_line_limit + 512) line.buf.resize(n + output_line_limit + 512);
    LineInPlace::take_line(*line.out, line.buf.data());
    line.len = n;
}

void write_long_echo(TextWriter& out, std::string_view token, char symbol, std::size_t extra) {
    write_text(out, token.data(), token.size());
    // The symbols go out in blocks: an extra of 10000 is written as 4096, 4096 and 1808.
    const std::string symbols(std::min<std::size_t>(extra, 4096), symbol);
    for (std::size_t left = extra; left > 0;) {
        const std::size_t n = std::min(left, symbols.size());
        write_text(out, symbols.data(), n);
        left -= n;
    }
}

// Needs at least one candidate, as the first is read without a test of count.
void put_long_echo(OutputLine& line, std::string_view token, char symbol, std::size_t extra,
                   const CharIndex* candidates, int count) {
    TextWriter& out = *line.out;
    // What the line already holds, in the writer or in buf, goes out before the echo to keep the
    // output in order.
    if (LineInPlace::pending(out) > 0) take_line_back(line);
    if (line.len > 0) write_text(out, line.buf.data(), line.len);
    line.len = 0;
    write_long_echo(out, token, symbol, extra);
    // The echo alone is longer than a line: the first entry ends it.
    const char* entry = &line.entries[static_cast<std::size_t>(candidates[0]) * line.stride];
    write_text(out, entry, static_cast<std::uint8_t>(entry[line.stride - 1]));
    write_text(out, "\n", 1);
    if (count > 1) put_candidates(line, "", candidates + 1, count - 1);
}

}  // namespace glyphora::lexitor
