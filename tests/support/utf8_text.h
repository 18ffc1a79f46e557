// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 text for the tests of -u: random characters of a set, its symbols,
// characters it cannot encode and bytes that are no UTF-8, with the counts
// of the last two; and the iconv program as the judge of conversions.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "common/char_sets.h"
#include "common/unicode.h"
#include "tests/support/run_program.h"

struct Utf8Sample {
    std::string text;
    // The text with a space for each character outside and each bad
    // sequence: what the text reads as in the set, where a fault ends a
    // run of characters as a byte that is none does.
    std::string stand_in;
    long outside = 0;             // characters the set cannot encode
    long bad_bytes = 0;           // bytes that are no UTF-8
    long first_outside_line = 0;  // lines counted from 0
    long first_bad_line = 0;
};

// faults: whether characters outside the set and bytes that are no UTF-8
// are mixed in. Each bad sequence is followed by an ASCII byte, so that
// every one of its bytes counts as one bad byte. Now and then a line far
// longer than a read block, so that characters are cut by pieces.
inline Utf8Sample random_utf8_text(std::mt19937& rng, const glyphora::CharSet& set, std::size_t size, bool faults,
                                   bool short_lines = false) {
    Utf8Sample s;
    // Symbols of both sets; Hangul, Thai, and a character of four bytes,
    // which neither set encodes.
    const std::uint32_t symbols[] = {0xFF0C, 0x3002, 0x3001, 0x201C, 0xFF01};
    const std::uint32_t outside[] = {0xAC00, 0x0E01, 0x1F600, 0x20000};
    struct Bad {
        const char* bytes;
        long count;
    };
    const Bad bad[] = {{"\xC0\x80", 2}, {"\xED\xA0\x80", 3}, {"\xE4\xB8", 2},
                       {"\x80", 1},     {"\xFF", 1},         {"\xF4\x90\x80\x80", 4}};
    const bool long_line = !short_lines && rng() % 5 == 0;
    std::size_t line_chars = 0;
    long line = 0;
    while (s.text.size() < size) {
        const std::size_t had = s.text.size();
        const unsigned pick = rng() % 100;
        if ((pick < 5 && !long_line) || (short_lines && line_chars >= 7)) {
            s.text += '\n';
            line_chars = 0;
            ++line;
        } else if (pick < 10) {
            s.text += " \tab1"[rng() % 5];
        } else if (pick < 14 && !short_lines) {
            glyphora::append_utf8(s.text, symbols[rng() % 5]);
        } else if (pick < 17 && faults) {
            glyphora::append_utf8(s.text, outside[rng() % 4]);
            if (s.outside++ == 0) s.first_outside_line = line;
            s.stand_in += ' ';
            continue;
        } else if (pick < 20 && faults) {
            const Bad& b = bad[rng() % 6];
            s.text += b.bytes;
            s.text += 'x';
            if (s.bad_bytes == 0) s.first_bad_line = line;
            s.bad_bytes += b.count;
            s.stand_in += " x";
            continue;
        } else {
            // Not the ETen extensions of Big5 (0xF9D6 on): iconv writes
            // some of them back as symbols of the same shape, which the
            // set then reads as those extensions' own slots.
            const auto i = static_cast<glyphora::CharIndex>(rng() % set.slot_count);
            const glyphora::BytePair b = glyphora::bytes_of(glyphora::big5_eten_set, i);
            if (glyphora::is_big5(set) && b.lead * 256 + b.trail >= 0xF9D6) continue;
            const std::uint32_t cp = glyphora::unicode_of(set, i);
            if (cp != 0) glyphora::append_utf8(s.text, cp);
            ++line_chars;
        }
        s.stand_in += s.text.substr(had);
    }
    return s;
}

// The bytes through `iconv -c -f from -t to`; none when iconv cannot run.
inline std::optional<std::string> iconv_bytes(const std::string& from, const std::string& to,
                                              const std::string& bytes) {
    const std::string dir = temp_dir();
    write_file(dir + "/in", bytes);
    const std::string cmd = "iconv -c -f " + from + " -t " + to + " < " + dir + "/in > " + dir + "/out 2>/dev/null";
    const int status = std::system(cmd.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return read_file(dir + "/out");
}
