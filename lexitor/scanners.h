// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the next token out of an input line, by input mode.
#pragma once

#include <string_view>

#include "lexitor/options.h"

namespace glyphora::lexitor {

// The unread rest of the current piece of a line: [pos, end). When last,
// end is the end of the line's text, and the byte there is writable: a key
// that runs to it is terminated there. Otherwise more of the line follows.
struct LineCursor {
    char* pos;
    char* end;
    bool last;
};

struct ScanState {
    bool hz_text = false;    // GB input is HZ text
    bool hz_inside = false;  // inside a "~{" section of the current line
    long line_number = -1;   // quoted by a bad key escape
};

// The next token of the line for the input mode (a key, a GB or HZ pair, a
// Big5 pair, four QuWei digits), moving the cursor past it; false when the
// rest of the piece holds none. Then the cursor is at its end, or, in a
// piece that the line goes on after, at the start of what the next piece
// may complete into a token (a key, a lead byte, a "~", up to three
// digits): those bytes are to be kept. A key is terminated and decoded in
// place; a bad escape ends the run.
bool next_token(ScanState& state, LineCursor& cursor, Mode mode, std::string_view& token);

}  // namespace glyphora::lexitor
