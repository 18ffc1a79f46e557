// Byte helpers shared by the tests.
#pragma once

#include <string>

#include "char_codes.h"

// Text as the programs write it: every 0x0A as 0x0D 0x0A.
inline std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The two GB bytes of a character index.
inline std::string gb(int index) {
    const auto b = glyphora::gb_bytes(static_cast<glyphora::CharIndex>(index));
    return {char(b.lead), char(b.trail)};
}

// Bytes that may hold NULs.
inline std::string bytes(const char* s, std::size_t n) { return std::string(s, n); }
