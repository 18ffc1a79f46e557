// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the phrases of a line of GB text and writing each with its code.
#pragma once

#include <array>
#include <string>

#include "common/fatal.h"
#include "common/text_stream.h"
#include "common/unicode.h"
#include "phrasor/wubi_table.h"

namespace glyphora::phrasor {

struct PhrasorContext {
    WubiTable table;
    long line_number = -1;
    bool line_done = false;  // a '#' or '*' ended the scan of the line
    TextWriter* out = nullptr;
    int err_fd = 2;
    // The warnings of phrases without a code, one a phrase, written a block
    // at a time: a write each made the run three times as slow.
    MessageBuffer* warnings = nullptr;
    // The last "no complete code" warning in its stored form, and the line
    // it was made for: the warnings of one line are the same bytes.
    std::string no_code_text;
    long no_code_line = -1;
    // The piece being scanned: a line that is not GB text is told by it.
    std::string_view piece;
    // UTF-8 text (-u): what it passed over.
    Utf8Faults faults;
};

// The characters of a phrase that its code is made of: the first three
// (as many as there are) and the last.
struct CodeChars {
    std::size_t count = 0;  // characters in the phrase
    std::array<CharIndex, 3> first{};
    CharIndex last = 0;
};

// The four code letters of a phrase of count >= 2 characters from the keys
// of its characters (first, second, third, last), or false when a key that
// contributes is too short to give its letters. Inline: the scans of GB
// and of UTF-8 text call it for every phrase.
inline bool phrase_code(const WubiTable& table, const CodeChars& chars, std::array<char, 4>& code) {
    // Two characters give two letters each; three give one each and the
    // third's second; more give the first letter of the first three and the
    // last. Chosen without branches: the count of a phrase is not
    // predictable. A key too short for a letter gives a NUL there.
    const WubiKey& k0 = table.keys[static_cast<std::size_t>(chars.first[0])];
    const WubiKey& k1 = table.keys[static_cast<std::size_t>(chars.first[1])];
    const WubiKey& k2 = table.keys[static_cast<std::size_t>(chars.first[2])];
    const WubiKey& kl = table.keys[static_cast<std::size_t>(chars.last)];
    const bool two = chars.count == 2;
    const bool three = chars.count == 3;
    code[0] = k0[0];
    code[1] = two ? k0[1] : k1[0];
    code[2] = two ? k1[0] : k2[0];
    code[3] = two ? k1[1] : three ? k2[1] : kl[0];
    // Bitwise, on numbers: the letters are tested without a branch.
    const auto letter = [&](int i) { return static_cast<unsigned>(code[static_cast<std::size_t>(i)] != 0); };
    return (letter(0) & letter(1) & letter(2) & letter(3)) != 0;
}

// Says, in order with the others, that the phrase of the current line has
// no complete code and is not written.
void no_code(PhrasorContext& ctx);

// Scans one piece of an input line and writes its phrases. Returns how many
// bytes at its end to keep for the next piece: a phrase that may go on, or
// the lead byte of a symbol. Ends the run on a byte that cannot be part of
// a GB character inside a phrase.
std::size_t encode_piece(PhrasorContext& ctx, const LinePiece& piece);

}  // namespace glyphora::phrasor

namespace glyphora::phrasor {

// encode_piece for UTF-8 text: a phrase is a run of two or more characters
// of GB 2312, written in UTF-8 with the code the same phrase in GB codes
// has. Any other character ends a phrase, as a symbol does; a character
// that GB 2312 cannot encode and a byte that is no UTF-8 are counted in
// ctx.faults too.
std::size_t encode_utf8_piece(PhrasorContext& ctx, const LinePiece& piece);

}  // namespace glyphora::phrasor
