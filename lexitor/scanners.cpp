// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/scanners.h"

#include <cstdint>
#include <cstring>

#include "common/key_escape.h"

namespace glyphora::lexitor {

namespace {

// Goes on with a key too long to hold from the start of a piece: true once
// it has ended, with its kept bytes as the token.
[[gnu::noinline]] bool next_long_key(ScanState& state, LineCursor& cur, std::string_view& token) {
    LongKey& long_key = *state.long_key;
    char* p = cur.pos;
    while (p < cur.end && !is_white(byte_at(p))) ++p;
    long_key.decoder.feed(cur.pos, static_cast<std::size_t>(p - cur.pos));
    if (p == cur.end && !cur.last) {
        cur.pos = cur.end;
        return false;
    }
    cur.pos = p < cur.end ? p + 1 : cur.end;
    state.long_key_open = false;
    long_key.decoder.finish(state.line_number);
    token = long_key.decoder.decoded();
    state.escaped_token = true;  // its bytes are not looked at here
    // An escape of value 0 may have ended it short: then it is whole.
    state.long_token = long_key.decoder.decoded_length() > token.size();
    return true;
}

// A key too long to hold begins: decoded as it comes, the rest from the
// next piece. Out of line, as next_key's own path is a few instructions a
// key.
[[gnu::noinline]] bool begin_long_key(ScanState& state, LineCursor& cur, const char* key, const char* p) {
    state.long_key->decoder = KeyDecoder(state.wildkey);
    state.long_key->decoder.feed(key, static_cast<std::size_t>(p - key));
    state.long_key_open = true;
    cur.pos = cur.end;
    return false;
}

}  // namespace

void count_bad_byte(ScanState& state) { state.faults.bad_byte(state.line_number); }
void count_outside(ScanState& state) { state.faults.outside_char(state.line_number); }

bool next_utf8_plain(ScanState& state, LineCursor& cur, std::string_view& token) {
    char* p = cur.pos;
    while (p < cur.end) {
        if (byte_at(p) < 0x80) {
            ++p;
            continue;
        }
        const std::string_view rest(p, static_cast<std::size_t>(cur.end - p));
        const Utf8Char c = next_utf8(rest);
        if (c.length == 0) {
            if (!cur.last && utf8_prefix(rest)) return none(cur, p);
            count_bad_byte(state);
            ++p;
        } else if (reading_of(*state.utf8_set, c.code_point) == unicode_outside) {
            count_outside(state);
            p += c.length;
        } else {
            token = rest.substr(0, c.length);
            cur.pos = p + c.length;
            return true;
        }
    }
    return none(cur, p);
}

bool next_key(ScanState& state, LineCursor& cur, std::string_view& token) {
    if (state.long_key_open) [[unlikely]]
        return next_long_key(state, cur, token);
    state.long_token = false;
    char* p = cur.pos;
    while (p < cur.end) {
        const std::uint8_t b = byte_at(p);
        if (b >= 0x80) {
            // A two-byte character between keys; in UTF-8 text every byte
            // of a character is 0x80 or above, and goes by alone.
            if (state.utf8_set != nullptr) {
                ++p;
                continue;
            }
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
    bool escaped = false;  // a key without a backslash is its own text
    for (; p < cur.end && !is_white(byte_at(p)); ++p) escaped |= *p == '\\';
    if (p == cur.end && !cur.last) {
        if (state.long_key == nullptr || static_cast<std::size_t>(p - key) <= long_key_hold) return none(cur, key);
        return begin_long_key(state, cur, key, p);
    }
    cur.pos = p < cur.end ? p + 1 : cur.end;
    state.escaped_token = escaped;
    if (!escaped) {
        token = std::string_view(key, static_cast<std::size_t>(p - key));
        return true;
    }
    // The end of the line ends the last key as white space would; the byte
    // there (the NUL that ends the line's text, or the spare byte behind a
    // last line without a newline) terminates it for the escape decoding.
    *p = '\0';
    unescape_key(key, state.line_number);
    token = std::string_view(key, std::strlen(key));
    return true;
}

}  // namespace glyphora::lexitor
