// SPDX-License-Identifier: GPL-3.0-or-later
// Byte helpers shared by the tests: the stored and logical forms, GB codes,
// key texts, and dictionaries built byte by byte, independently of the
// programs that write them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/char_codes.h"

// Text as the programs write it: every 0x0A as 0x0D 0x0A.
inline std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The logical bytes of stored ones: every 0x0D dropped.
inline std::string logical(const std::string& stored) {
    std::string out;
    for (char c : stored)
        if (c != '\r') out += c;
    return out;
}

// A program's messages as it writes them: each line after its name.
inline std::string said_by(const std::string& program, const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        out += program + ": " + text.substr(at, end - at);
        at = end;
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

// The key text of a slot's bytes: up to the first NUL.
inline std::string key_text(const std::string& field) { return field.substr(0, field.find('\0')); }

// A dictionary in its logical bytes: the header, every slot zero until set,
// then the preview records.
struct DictionaryBytes {
    std::string bytes;
    int width;
    int slots;
    DictionaryBytes(int base, int width_, char wildkey = '?', int slots_ = -1)
        : width(width_),
          slots(slots_ >= 0 ? slots_
                : base == 1 ? 6768
                            : 13094) {
        bytes.assign(16 + std::size_t(slots) * width, '\0');
        bytes[0] = char(base);
        bytes[1] = char(width);
        bytes[2] = wildkey;
    }
    // Writes key bytes at the start of a slot; the rest keeps what it held.
    DictionaryBytes& slot(int index, const std::string& key_bytes) {
        bytes.replace(16 + std::size_t(index) * width, key_bytes.size(), key_bytes);
        return *this;
    }
    // The key text of a slot.
    std::string key(int index) const { return key_text(bytes.substr(16 + std::size_t(index) * width, width)); }
    // Appends the preview section and sets its length in the header.
    DictionaryBytes& preview(const std::string& records) {
        bytes[3] = char(records.size() / 256);
        bytes[4] = char(records.size() % 256);
        bytes += records;
        return *this;
    }
    // The file as stored: every 0x0A written as 0x0D 0x0A.
    std::string stored() const { return crlf(bytes); }
};
