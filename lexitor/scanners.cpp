// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/scanners.h"

#include <cstdint>
#include <cstring>

#include "common/key_escape.h"

namespace glyphora::lexitor {

namespace {

inline std::uint8_t byte_at(const char* p) { return static_cast<std::uint8_t>(*p); }
inline bool is_white(std::uint8_t b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Nothing more in this piece: the cursor at its end, or at bytes to keep.
bool none(LineCursor& cur, char* held) {
    cur.pos = cur.last ? cur.end : held;
    return false;
}

bool next_key(ScanState& state, LineCursor& cur, std::string_view& token) {
    char* p = cur.pos;
    while (p < cur.end) {
        const std::uint8_t b = byte_at(p);
        if (b >= 0x80) {
            // A two-byte character between keys.
            if (p + 1 == cur.end) return none(cur, p);
            p += 2;
        } else if (b < 0x20 && b != 0x1B && b != 0x05) {
            ++p;
        } else {
            break;
        }
    }
    if (p >= cur.end) return none(cur, cur.end);
    char* const key = p;
    while (p < cur.end && !is_white(byte_at(p))) ++p;
    if (p == cur.end && !cur.last) return none(cur, key);
    // The end of the line ends the last key as white space would; the byte
    // there (the NUL that ends the line's text, or the spare byte behind a
    // last line without a newline) terminates it for the escape decoding.
    *p = '\0';
    cur.pos = p < cur.end ? p + 1 : cur.end;
    unescape_key(key, state.line_number);
    token = std::string_view(key, std::strlen(key));
    return true;
}

bool next_pair(LineCursor& cur, std::string_view& token) {
    char* p = cur.pos;
    while (p < cur.end && byte_at(p) < 0x80) ++p;
    if (cur.end - p < 2) return none(cur, p);
    token = std::string_view(p, 2);
    cur.pos = p + 2;
    return true;
}

bool next_hz_pair(ScanState& state, LineCursor& cur, std::string_view& token) {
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

bool next_quwei(LineCursor& cur, std::string_view& token) {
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

}  // namespace

bool next_token(ScanState& state, LineCursor& cursor, Mode mode, std::string_view& token) {
    switch (mode) {
    case Mode::dictionary: return next_key(state, cursor, token);
    case Mode::gb: return state.hz_text ? next_hz_pair(state, cursor, token) : next_pair(cursor, token);
    case Mode::big5: return next_pair(cursor, token);
    case Mode::quwei: return next_quwei(cursor, token);
    case Mode::wildkey: break;
    }
    cursor.pos = cursor.end;
    return false;
}

}  // namespace glyphora::lexitor
