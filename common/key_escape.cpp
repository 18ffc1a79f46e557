#include "key_escape.h"

#include <string>

#include "fatal.h"

namespace glyphora {

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void unescape_key(char* key, long line_number) {
    char* w = key;
    const char* r = key;
    while (*r != '\0') {
        if (*r != '\\') {
            *w++ = *r++;
            continue;
        }
        const char next = r[1];
        if (next == '\0') {
            break;
        }
        if ((next == '0' || next == '1') && is_octal(r[2]) && is_octal(r[3])) {
            const char value = static_cast<char>(64 * (next - '0') + 8 * (r[2] - '0') + (r[3] - '0'));
            if (value == '\0') break;
            *w++ = value;
            r += 4;
            continue;
        }
        if (is_digit(next)) {
            fail(1, "Error input keys at line: " + std::to_string(line_number) + "\n");
        }
        *w++ = next;
        r += 2;
    }
    *w = '\0';
}

}  // namespace glyphora
