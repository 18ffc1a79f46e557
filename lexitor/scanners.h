// Cutting the next token out of an input line, by input mode.
#pragma once

#include <string_view>

#include "lexitor/options.h"

namespace glyphora::lexitor {

// The unread rest of the current line: [pos, end), where end is the line's
// first NUL byte (a NUL in the input ends the line's text) or its end. The
// byte at end must be writable: a key that runs to it is terminated there.
struct LineCursor {
    char* pos;
    char* end;
};

struct ScanState {
    bool hz_text = false;    // GB input is HZ text
    bool hz_inside = false;  // inside a "~{" section of the current line
    long line_number = -1;   // quoted by a bad key escape
};

// The next token of the line for the input mode (a key, a GB or HZ pair, a
// Big5 pair, four QuWei digits), moving the cursor past it; false when the
// rest of the line holds none. A key is terminated and decoded in place; a
// bad escape ends the run.
bool next_token(ScanState& state, LineCursor& cursor, Mode mode, std::string_view& token);

}  // namespace glyphora::lexitor
