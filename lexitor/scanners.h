// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the next token out of an input line, by input mode.
#pragma once

#include <cassert>
#include <cstdint>
#include <string_view>

#include "common/char_sets.h"
#include "common/key_escape.h"
#include "common/unicode.h"
#include "lexitor/mode.h"

namespace glyphora::lexitor {

// The unread rest of the current piece of a line: [pos, end). When last,
// end is the end of the line's text, and the byte there is writable: a key
// that runs to it is terminated there. Otherwise more of the line follows.
struct LineCursor {
    char* pos;
    char* end;
    bool last;
};

// A key too long to be held, decoded as it comes (KeyDecoder): the token
// it gives is its first KeyDecoder::kept decoded bytes.
struct LongKey {
    KeyDecoder decoder;
};

struct ScanState {
    bool hz_text = false;    // GB 2312 text is HZ text
    bool hz_inside = false;  // inside a "~{" section of the current line
    long line_number = -1;   // quoted by a bad key escape
    // Keys longer than long_key_hold are decoded as they come in *long_key;
    // long_token tells that the last token is longer than the bytes it holds
    // (its decoder tells the rest). Without long_key, keys are held whole.
    LongKey* long_key = nullptr;
    char wildkey = '\0';         // the symbol a long key's tail is tested for
    bool long_key_open = false;  // a long key goes on in the next piece
    bool long_token = false;
    // The last key was decoded from escapes: it may hold any byte, a 0x0A
    // too; a key without one ends at white space and holds none.
    bool escaped_token = false;
    // Text is UTF-8 (-u), read in this set; what it passes over is counted.
    const CharSet* utf8_set = nullptr;
    Utf8Faults faults;
};

// The next token of the line for the input mode (a key, a GB or HZ pair, a
// Big5 pair, four QuWei digits), moving the cursor past it; false when the
// rest of the piece holds none. Then the cursor is at its end, or, in a
// piece that the line goes on after, at the start of what the next piece
// may complete into a token (a key, a lead byte, a "~", up to three
// digits): those bytes are to be kept. A key is terminated and decoded in
// place; a bad escape ends the run.

// The scanners of each mode, next_token's parts. The pair, HZ and digit
// scanners are inline: the text loops call them for every character, and
// inlined they keep the cursor and the token in registers.
bool next_key(ScanState& state, LineCursor& cur, std::string_view& token);

inline std::uint8_t byte_at(const char* p) { return static_cast<std::uint8_t>(*p); }

// Nothing more in this piece: the cursor at its end, or at bytes to keep.
inline bool none(LineCursor& cur, char* held) {
    cur.pos = cur.last ? cur.end : held;
    return false;
}

// White space, which ends a key: a space, and 0x09 to 0x0D.
inline bool is_white(std::uint8_t b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }

// next_key's most common case, inline in the key loops: at the cursor, a
// key of plain bytes (0x21..0x7E but the backslash) that white space ends
// within the piece, taken as next_key takes it. False, with nothing moved,
// for anything else, which next_key then reads.
inline bool next_plain_key(ScanState& state, LineCursor& cur, std::string_view& token) {
    if (state.long_key_open) return false;
    for (char* p = cur.pos; p < cur.end; ++p) {
        const std::uint8_t b = byte_at(p);
        if (b > 0x20 && b < 0x7F && b != '\\') continue;
        if (p == cur.pos || !is_white(b)) return false;
        token = std::string_view(cur.pos, static_cast<std::size_t>(p - cur.pos));
        cur.pos = p + 1;
        state.long_token = false;
        state.escaped_token = false;
        return true;
    }
    return false;
}

inline bool next_pair(LineCursor& cur, std::string_view& token) {
    char* p = cur.pos;
    while (p < cur.end && byte_at(p) < 0x80) ++p;
    if (cur.end - p < 2) return none(cur, p);
    token = std::string_view(p, 2);
    cur.pos = p + 2;
    return true;
}

inline bool next_hz_pair(ScanState& state, LineCursor& cur, std::string_view& token) {
    char* p = cur.pos;
    for (;;) {
        if (!state.hz_inside) {
            while (p < cur.end && !(p[0] == '~' && p + 1 < cur.end && p[1] == '{')) ++p;
            if (p >= cur.end) {
                // A '~' at the end may begin "~{" in the next piece.
                return none(cur, cur.end > cur.pos && cur.end[-1] == '~' ? cur.end - 1 : cur.end);
            }
            state.hz_inside = true;
            p += 2;
        }
        if (cur.end - p < 2) return none(cur, p);
        if (p[0] == '~' && p[1] == '}') {
            state.hz_inside = false;
            p += 2;
            continue;
        }
        token = std::string_view(p, 2);
        cur.pos = p + 2;
        return true;
    }
}

// Out of line and cold: UTF-8 text that the set cannot read is seldom.
[[gnu::noinline, gnu::cold]] void count_bad_byte(ScanState& state);
[[gnu::noinline, gnu::cold]] void count_outside(ScanState& state);

// UTF-8 text: the next character that the set encodes, as its bytes and
// its reading (unicode_reading: an index, or the set's symbol). A byte that
// is no UTF-8 is counted and passed over alone, as is a character outside
// the set. reading is the set's unicode_reading table. The three-byte form,
// every character of GB 2312 and Big5, is decoded on the spot; the others
// by next_utf8. Invariant: the spot decoding takes exactly the three-byte
// characters next_utf8 takes, with the same code point (asserted in debug
// builds). The plain loop reads UTF-8 through next_utf8_plain instead.
inline bool next_utf8_char(ScanState& state, LineCursor& cur, const std::uint16_t* reading, std::string_view& token,
                           std::uint16_t& value) {
    char* p = cur.pos;
    for (;;) {
        while (p < cur.end && byte_at(p) < 0x80) ++p;
        if (p == cur.end) return none(cur, p);
        const std::uint8_t b0 = byte_at(p);
        std::uint32_t cp = cur.end - p >= 3 ? utf8_three(p) : 0;
        std::size_t n = 3;
        if (cp == 0) {
            // A character cut by the end of a piece that the line goes on
            // after is read again from the next one.
            const std::size_t need = utf8_length(b0);
            if (need != 0 && static_cast<std::size_t>(cur.end - p) < need && !cur.last) return none(cur, p);
            const Utf8Char c = next_utf8(std::string_view(p, static_cast<std::size_t>(cur.end - p)));
            cp = c.code_point;
            n = c.length;
        }
        if (n == 0) {
            count_bad_byte(state);
            ++p;
            continue;
        }
        const std::uint16_t r = cp < 0x10000 ? reading[cp] : reading_beyond(*state.utf8_set, cp);
        if (r == unicode_outside) {
            count_outside(state);
            p += n;
            continue;
        }
        token = std::string_view(p, n);
        value = r;
        cur.pos = p + n;
        return true;
    }
}

// The same, written plainly: the reference the text loop is held to.
bool next_utf8_plain(ScanState& state, LineCursor& cur, std::string_view& token);

inline bool next_quwei(LineCursor& cur, std::string_view& token) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    char* p = cur.pos;
    for (; cur.end - p >= 4; ++p) {
        if (is_digit(p[0]) && is_digit(p[1]) && is_digit(p[2]) && is_digit(p[3])) {
            token = std::string_view(p, 4);
            cur.pos = p + 4;
            return true;
        }
    }
    // Up to three digits at the end may begin a number in the next piece.
    return none(cur, p);
}

inline bool next_token(ScanState& state, LineCursor& cursor, Mode mode, std::string_view& token) {
    switch (mode) {
    case Mode::dictionary: return next_key(state, cursor, token);
    case Mode::text:
        if (state.utf8_set != nullptr) return next_utf8_plain(state, cursor, token);
        if (state.hz_text) return next_hz_pair(state, cursor, token);
        return next_pair(cursor, token);
    case Mode::quwei: return next_quwei(cursor, token);
    case Mode::wildkey: break;
    }
    cursor.pos = cursor.end;
    return false;
}

// The character a GB, HZ, Big5 or QuWei token names in the set the text
// is read in, or -1 for none. The mode and whether GB is HZ text are fixed
// at compile time for the text loop; token_character asks them at run time.
template <Mode in_mode, bool hz>
inline int text_character(const CharSet& set, std::string_view token) {
    const auto lead = byte_at(token.data());
    const auto trail = byte_at(token.data() + 1);
    int c;
    if constexpr (in_mode == Mode::quwei) {
        c = qw_index(token.data());
    } else if constexpr (hz) {
        c = hz_gb_index(lead, trail);
    } else {
        return character_of(set, lead, trail);
    }
    return c >= 0 && c < gb2312_set.slot_count ? c : -1;
}

// A token of UTF-8 text (text_utf8) is one character that the set encodes;
// QuWei numbers stay ASCII digits with -u.
inline int token_character(const CharSet& set, Mode in_mode, bool hz_text, bool text_utf8, std::string_view token) {
    if (text_utf8 && in_mode == Mode::text) return index_of_unicode(set, next_utf8(token).code_point);
    if (in_mode == Mode::quwei) return text_character<Mode::quwei, false>(set, token);
    if (in_mode == Mode::text && hz_text) return text_character<Mode::text, true>(set, token);
    return text_character<Mode::text, false>(set, token);
}

}  // namespace glyphora::lexitor
