// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/phrase_scan.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/char_sets.h"
#include "common/fatal.h"
#include "common/tables/line_grammar.h"
#include "phrasor/phrasor.h"

namespace glyphora::phrasor {

namespace {

inline std::uint8_t byte_at(const char* p) { return static_cast<std::uint8_t>(*p); }

}  // namespace

// Out of line and cold: the message is built on a path the scan seldom
// takes, away from its loop.
[[gnu::noinline, gnu::cold]] void no_code(PhrasorContext& ctx) {
    // With a dictionary that lacks many keys there is one for most phrases,
    // often several a line: the message is formed once a line, in its
    // stored form, and held as it stands.
    if (ctx.no_code_line != ctx.line_number) {
        static constexpr std::string_view head = "Warning: no complete Wubi code for the phrase at line ";
        static constexpr std::string_view tail = "; not written\r\n";
        char number[24];
        const char* const number_end = std::to_chars(number, number + sizeof number, ctx.line_number).ptr;
        ctx.no_code_text.assign(head);
        ctx.no_code_text.append(number, static_cast<std::size_t>(number_end - number));
        ctx.no_code_text.append(tail);
        ctx.no_code_line = ctx.line_number;
    }
    ctx.warnings->say_stored(ctx.no_code_text);
}

namespace {

// A line of UTF-8 text given as GB text stops the run here, at its first
// character: the message then says what would read it.
[[noreturn]] void unacceptable(const PhrasorContext& ctx) {
    std::string message = "Error Unacceptable HZ code at line " + std::to_string(ctx.line_number) + "\n";
    Utf8Scan line;
    line.feed(ctx.piece);
    if (line.looks_like_utf8(1)) {
        message += "Hint: line " + std::to_string(ctx.line_number) + " is UTF-8 text; phrasor -u reads UTF-8\n";
    }
    fail(exit_unacceptable_code, message);
}

// The code letters and the tab in front of a phrase's characters.
constexpr std::size_t head_size = 5;

// Scans the characters of a phrase from p, pairs whose lead is 0xB0 or
// above and that lie whole before end. With Copy, each pair also goes to line + head_size on,
// the phrase's place in its output line. Returns where the scan stopped;
// sets bad_index when a pair lies past the last GB character (F7FE), which
// matters only inside a phrase of two characters or more.
template <bool Copy>
const char* scan_phrase(const PhrasorContext& ctx, const char* p, const char* const end, char* line, CodeChars& chars,
                        bool& bad_index) {
    std::size_t n = 0;
    CharIndex slots[4] = {};  // the first three; the fourth takes the rest
    CharIndex index = 0;
    unsigned past_last = 0;
    while (end - p >= 2) {
        const std::uint8_t lead = byte_at(p);
        if (lead < 0xB0) break;
        // Trails 0xA1..0xFF give 0..0x5E, every other trail more.
        if (static_cast<std::uint8_t>(byte_at(p + 1) - 0xA1) > 0x5E) unacceptable(ctx);
        index = gb_index(lead, byte_at(p + 1));
        past_last |= static_cast<unsigned>(index >= gb2312_set.slot_count);
        slots[n < 3 ? n : 3] = index;
        if constexpr (Copy) std::memcpy(line + head_size + 2 * n, p, 2);
        ++n;
        p += 2;
    }
    chars.count = n;
    chars.first = {slots[0], slots[1], slots[2]};
    chars.last = index;
    bad_index = past_last != 0;
    return p;
}

}  // namespace

namespace {

// The phrases of a piece. In place, each phrase's line is built in the
// writer's free space as it is scanned (nothing in the line then needs the
// stream rule but its end), and counts as written only once the phrase has
// its code.
[[gnu::always_inline]] inline std::size_t encode_phrases(PhrasorContext& ctx, const LinePiece& piece, bool in_place) {
    TextWriter& out = *ctx.out;
    const char* p = piece.begin;
    const char* const end = piece.end;
    while (p < end) {
        const std::uint8_t b = byte_at(p);
        if (is_comment_lead(b)) {
            ctx.line_done = true;
            return 0;
        }
        if (b < 0xB0) {
            // A two-byte symbol is skipped whole, a byte below 0x80 alone.
            if (b >= 0x80 && p + 1 == end && !piece.last) return 1;
            p += (b >= 0x80 && p + 1 < end) ? 2 : 1;
            continue;
        }
        // A phrase is held until it ends: its code comes before it.
        const char* const start = p;
        char* const line = in_place ? LineInPlace::free_space(out) : nullptr;
        CodeChars chars;
        bool bad_index = false;
        p = line != nullptr ? scan_phrase<true>(ctx, p, end, line, chars, bad_index)
                            : scan_phrase<false>(ctx, p, end, nullptr, chars, bad_index);
        if (end - p == 1 && byte_at(p) >= 0xB0) {
            // A lead byte whose trail is not in this piece.
            if (piece.last) unacceptable(ctx);
            return static_cast<std::size_t>(end - start);
        }
        if (p == end && !piece.last) return static_cast<std::size_t>(end - start);
        if (chars.count < 2) continue;  // a single character
        if (bad_index) unacceptable(ctx);
        std::array<char, 4> code;
        if (!phrase_code(ctx.table, chars, code)) {
            no_code(ctx);
            continue;
        }
        const char head[head_size] = {code[0], code[1], code[2], code[3], '\t'};
        const std::size_t size = 2 * chars.count;
        if (line != nullptr) {
            std::memcpy(line, head, head_size);
            LineInPlace::end_line_at(out, line + head_size + size);
        } else {
            write_text(out, head, head_size);
            write_text(out, start, size);
            write_text(out, "\n", 1);
        }
    }
    return 0;
}

}  // namespace

std::size_t encode_piece(PhrasorContext& ctx, const LinePiece& piece) {
    if (piece.first) {
        ++ctx.line_number;
        ctx.line_done = false;
    }
    if (ctx.line_done) return 0;
    ctx.piece = std::string_view(piece.begin, static_cast<std::size_t>(piece.end - piece.begin));
    // In place when no key holds a 0x0A and a line of the whole piece fits
    // the free space.
    const std::size_t most = static_cast<std::size_t>(piece.end - piece.begin) + head_size + 2;
    return encode_phrases(ctx, piece, !ctx.table.has_newline && most <= stream_block_size);
}

}  // namespace glyphora::phrasor
