// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/phrase_scan.h"

#include <cstdint>
#include <cstring>

#include "common/char_sets.h"
#include "common/fatal.h"
#include "phrasor/phrasor.h"

namespace glyphora::phrasor {

namespace {

inline std::uint8_t byte_at(const char* p) { return static_cast<std::uint8_t>(*p); }

[[noreturn]] void unacceptable(const PhrasorContext& ctx) {
    fail(exit_unacceptable_code, "Error Unacceptable HZ code at line " + std::to_string(ctx.line_number) + "\n");
}

CharIndex char_at(std::string_view phrase, std::size_t j) {
    return gb_index(static_cast<std::uint8_t>(phrase[2 * j]), static_cast<std::uint8_t>(phrase[2 * j + 1]));
}

}  // namespace

bool phrase_code(const WubiTable& table, std::string_view phrase, std::array<char, 4>& code) {
    const std::size_t n = phrase.size() / 2;
    const std::string_view k0 = wubi_key(table, char_at(phrase, 0));
    const std::string_view k1 = wubi_key(table, char_at(phrase, 1));
    if (n == 2) {
        if (k0.size() < 2 || k1.size() < 2) return false;
        code = {k0[0], k0[1], k1[0], k1[1]};
        return true;
    }
    const std::string_view k2 = wubi_key(table, char_at(phrase, 2));
    if (n == 3) {
        if (k0.empty() || k1.empty() || k2.size() < 2) return false;
        code = {k0[0], k1[0], k2[0], k2[1]};
        return true;
    }
    const std::string_view last = wubi_key(table, char_at(phrase, n - 1));
    if (k0.empty() || k1.empty() || k2.empty() || last.empty()) return false;
    code = {k0[0], k1[0], k2[0], last[0]};
    return true;
}

std::size_t encode_piece(PhrasorContext& ctx, const LinePiece& piece) {
    if (piece.first) {
        ++ctx.line_number;
        ctx.line_done = false;
    }
    if (ctx.line_done) return 0;
    const char* p = piece.begin;
    const char* const end = piece.end;
    while (p < end) {
        const std::uint8_t b = byte_at(p);
        if (b == '#' || b == '*') {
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
        while (p < end && byte_at(p) >= 0xB0) {
            if (p + 1 >= end && !piece.last) break;
            if (p + 1 >= end || byte_at(p + 1) < 0xA1) unacceptable(ctx);
            p += 2;
        }
        if (!piece.last && (p == end || byte_at(p) >= 0xB0)) return static_cast<std::size_t>(end - start);
        const std::string_view phrase(start, static_cast<std::size_t>(p - start));
        if (phrase.size() < 4) continue;  // a single character
        for (std::size_t j = 0; j < phrase.size() / 2; ++j) {
            const CharIndex index = char_at(phrase, j);
            if (index < 0 || index >= gb2312_set.slot_count) unacceptable(ctx);
        }
        std::array<char, 4> code;
        if (!phrase_code(ctx.table, phrase, code)) {
            write_message(ctx.err_fd, "Warning: no complete Wubi code for the phrase at line " +
                                          std::to_string(ctx.line_number) + "; not written\n");
            continue;
        }
        const char head[5] = {code[0], code[1], code[2], code[3], '\t'};
        char* space = ctx.table.has_newline ? nullptr : raw_space(*ctx.out, sizeof head + phrase.size() + 2);
        if (space != nullptr) {
            // Code letters without a 0x0A and characters of 0xA1 and above:
            // nothing in the line needs the stream rule but its end.
            std::memcpy(space, head, sizeof head);
            std::memcpy(space + sizeof head, phrase.data(), phrase.size());
            std::memcpy(space + sizeof head + phrase.size(), "\r\n", 2);
        } else {
            write_text(*ctx.out, head, sizeof head);
            write_text(*ctx.out, phrase.data(), phrase.size());
            write_text(*ctx.out, "\n", 1);
        }
    }
    return 0;
}

}  // namespace glyphora::phrasor
