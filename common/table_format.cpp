// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/table_format.h"

#include <cstdio>
#include <string_view>

#include "common/key_escape.h"

namespace glyphora {

namespace {

// Builds the lines of an input table and the shell command that compiles it, and reads the
// wildcard symbol back from a comment. table_line puts a key and its characters on one line, and
// codes_text can supply those characters as code bytes. compile_comment wraps the command from
// compile_command. wildkey_text writes a symbol with its (0xNN) form, the part wildkey_of_comment
// looks for after this lead.
constexpr std::string_view wildkey_lead = "wildkey symbol ";

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string keyword_line(TableSection section) {
    std::string line(section == TableSection::preview ? preview_keyword : dictionary_keyword);
    line += '\n';
    return line;
}

std::optional<std::string> table_line(std::string_view key, TableSection section, std::string_view characters) {
    std::optional<std::string> line = escaped_key(key, section);
    if (!line) return std::nullopt;
    *line += ' ';
    *line += characters;
    *line += '\n';
    return line;
}

std::string codes_text(const CharSet& set, const std::uint16_t* first, const std::uint16_t* last) {
    std::string text;
    // Each character gives exactly two bytes, a lead and a trail.
    text.reserve(2 * static_cast<std::size_t>(last - first));
    for (const std::uint16_t* c = first; c < last; ++c) {
        const BytePair b = bytes_of(set, static_cast<CharIndex>(*c));
        text += static_cast<char>(b.lead);
        text += static_cast<char>(b.trail);
    }
    return text;
}

std::string compile_command(const CharSet& set, int width, std::uint8_t wildkey) {
    std::string cmd = std::string("tabulon -m") + set.letter;
    cmd += " -k" + std::to_string(width) + " ";
    const std::uint8_t w = wildkey;
    // Punctuation a shell takes literally within a word, so these symbols go unquoted as letters
    // and digits do.
    const std::string_view safe = "%+,-./:=@^_";
    if (w == 0) {
        cmd += "-w";
    } else if ((w >= '0' && w <= '9') || (w >= 'A' && w <= 'Z') || (w >= 'a' && w <= 'z') ||
               safe.find(static_cast<char>(w)) != std::string_view::npos) {
        cmd += "-w" + std::string(1, static_cast<char>(w));
    } else if (w == '\'') {
        // A single quote cannot stand inside single quotes, so it alone goes in double ones.
        cmd += "\"-w'\"";
    } else if (w > 0x20 && w < 0x7F) {
        cmd += "'-w" + std::string(1, static_cast<char>(w)) + "'";
    } else {
        char octal[8];
        // printf reads a backslash and three octal digits as one byte: 0x80 is written \200.
        std::snprintf(octal, sizeof octal, "%03o", w);
        cmd += std::string("\"-w$(printf '\\") + octal + "')\"";
    }
    return cmd;
}

std::string compile_comment(std::string_view lead, const CharSet& set, int width, std::uint8_t wildkey) {
    return "# " + std::string(lead) + ": " + compile_command(set, width, wildkey) + " < table > dictionary\n";
}

std::string wildkey_text(std::uint8_t wildkey) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "(0x%02X)", wildkey);
    // 0x2A gives '*' (0x2A), while 0x80 gives (0x80) alone.
    return wildkey > 0x20 && wildkey < 0x7F ? std::string("'") + char(wildkey) + "' " + hex : hex;
}

std::optional<std::uint8_t> wildkey_of_comment(std::string_view line) {
    const std::size_t at = line.find(wildkey_lead);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t hex = line.find("(0x", at);
    // "(0x" and two digits take five characters, so both digits read below lie inside the line.
    if (hex == std::string_view::npos || hex + 5 > line.size()) return std::nullopt;
    const int high = hex_digit(line[hex + 3]), low = hex_digit(line[hex + 4]);
    if (high < 0 || low < 0) return std::nullopt;
    // For (0x2A) this is 2 * 16 + 10 = 42, the code of '*'.
    return static_cast<std::uint8_t>(high * 16 + low);
}

}  // namespace glyphora
