// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>

#include "common/char_sets.h"
#include "common/tables/line_grammar.h"
#include "phrasor/phrase_scan.h"

namespace glyphora::phrasor {

namespace {

// What ends a run of characters, and what it is passed over with.
enum class Stop { ascii, symbol, outside, bad_byte, piece_end };

struct Run {
    CodeChars chars;
    const char* end;  // one past the last character of the run
    Stop stop;
    std::size_t stop_length;  // the bytes of the symbol or the character outside
};

// The characters of GB 2312 from p on, up to the first byte or character
// that is none. A character cut by the end of a piece that the line goes on
// after ends the run as the end of the piece does.
Run scan_run(const std::uint16_t* reading, const char* p, const char* end, bool last) {
    Run run{};
    CharIndex slots[3] = {};
    CharIndex last_char = 0;
    std::size_t n = 0;
    for (;;) {
        if (p == end) {
            run.stop = Stop::piece_end;
            break;
        }
        const auto b = static_cast<std::uint8_t>(*p);
        if (b < 0x80) {
            run.stop = Stop::ascii;
            break;
        }
        const std::size_t need = utf8_length(b);
        if (need != 0 && static_cast<std::size_t>(end - p) < need && !last) {
            run.stop = Stop::piece_end;
            break;
        }
        const Utf8Char c = next_utf8(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (c.length == 0) {
            run.stop = Stop::bad_byte;
            run.stop_length = 1;
            break;
        }
        const std::uint16_t r = c.code_point < 0x10000 ? reading[c.code_point] : unicode_outside;  // GB 2312 is all BMP
        if (r >= gb2312_set.slot_count) {
            run.stop = r == unicode_outside ? Stop::outside : Stop::symbol;
            run.stop_length = c.length;
            break;
        }
        last_char = static_cast<CharIndex>(r);
        if (n < 3) slots[n] = last_char;
        ++n;
        p += c.length;
    }
    run.chars.count = n;
    run.chars.first = {slots[0], slots[1], slots[2]};
    run.chars.last = last_char;
    run.end = p;
    return run;
}

}  // namespace

std::size_t encode_utf8_piece(PhrasorContext& ctx, const LinePiece& piece) {
    if (piece.first) {
        ++ctx.line_number;
        ctx.line_done = false;
    }
    if (ctx.line_done) return 0;
    static const std::uint16_t* const reading = unicode_reading(gb2312_set);
    TextWriter& out = *ctx.out;
    const char* p = piece.begin;
    const char* const end = piece.end;
    while (p < end) {
        const auto b = static_cast<std::uint8_t>(*p);
        if (is_comment_lead(b)) {
            ctx.line_done = true;
            return 0;
        }
        if (b < 0x80) {
            ++p;
            continue;
        }
        const char* const start = p;
        const Run run = scan_run(reading, p, end, piece.last);
        // A run that may go on in the next piece is read again from there.
        if (run.stop == Stop::piece_end && !piece.last) return static_cast<std::size_t>(end - start);
        p = run.end;
        if (run.chars.count >= 2) {
            std::array<char, 4> code;
            if (phrase_code(ctx.table, run.chars, code)) {
                const char head[5] = {code[0], code[1], code[2], code[3], '\t'};
                write_text(out, head, sizeof head);
                write_text(out, start, static_cast<std::size_t>(run.end - start));
                write_text(out, "\n", 1);
            } else {
                no_code(ctx);
            }
        }
        if (run.stop == Stop::bad_byte) ctx.faults.bad_byte(ctx.line_number);
        if (run.stop == Stop::outside) ctx.faults.outside_char(ctx.line_number);
        p += run.stop_length;
    }
    return 0;
}

}  // namespace glyphora::phrasor
